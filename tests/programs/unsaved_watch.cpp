// The program itself beside a hidden top-level window of another program that holds
// unsaved work (class "Editor"): it refuses the first end of the session it is asked
// about and agrees to any later one, as a user who first cancels and then saves. Its
// caption says what it was told: "refused", then "ended=0" (the session goes on) or
// "ended=1", so that the trace shows it.
#include <string>
#include <vector>

#include "platform/backends/headless/runner.h"
#include "win/entry.h"
#include "win/windows.h"

namespace {

int asked = 0;

LRESULT EditorProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_QUERYENDSESSION) {
        if (++asked > 1) return TRUE;
        SetWindowText(window, "refused");
        return FALSE;
    }
    if (message == WM_ENDSESSION) {
        SetWindowText(window, wparam ? "ended=1" : "ended=0");
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int EditorMain(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = EditorProc;
    wc.hInstance = instance;
    wc.lpszClassName = "Editor";
    RegisterClass(&wc);
    CreateWindow("Editor", "", WS_POPUP, 0, 0, 1, 1, 0, 0, instance, nullptr);
    return MirevoMain(instance, previous, command_line, show);
}

}  // namespace

int main(int argc, char** argv) {
    return win::headless::RunHeadless(std::vector<std::string>(argv + 1, argv + argc), EditorMain);
}
