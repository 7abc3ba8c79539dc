// The program itself beside two windows of the tests' own: a small visible top-level
// window of another program (class "OtherProgram", at the screen's top right, 80 x 60),
// and a hidden watch whose caption says every 10 ms how MainWindow stands:
// "iconic=I visible=V active=A" (1 or 0 each), so that the trace shows each change.
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/backends/headless/runner.h"
#include "tests/programs/watch_caption.h"
#include "win/entry.h"
#include "win/windows.h"

namespace {

HWND watch = 0;

LRESULT WatchProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER) {
        HWND main = FindWindow(kMainClass, nullptr);
        std::string text = "iconic=" + std::to_string(main && IsIconic(main) ? 1 : 0) +
                           " visible=" + std::to_string(main && IsWindowVisible(main) ? 1 : 0) +
                           " active=" + std::to_string(main && GetActiveWindow() == main ? 1 : 0);
        ShowInCaption(window, text);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int WatchedMain(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = WatchProc;
    wc.hInstance = instance;
    wc.lpszClassName = "StateWatch";
    RegisterClass(&wc);
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "OtherProgram";
    RegisterClass(&wc);
    watch = CreateWindow("StateWatch", "", WS_POPUP, 0, 0, 1, 1, 0, 0, instance, nullptr);
    SetTimer(watch, 1, 10, nullptr);
    int screen_w = GetSystemMetrics(SM_CXSCREEN);
    CreateWindow("OtherProgram", "", WS_POPUP | WS_BORDER | WS_VISIBLE, screen_w - 80, 0, 80, 60, 0,
                 0, instance, nullptr);
    return MirevoMain(instance, previous, command_line, show);
}

}  // namespace

int main(int argc, char** argv) {
    return win::headless::RunHeadless(std::vector<std::string>(argv + 1, argv + argc), WatchedMain);
}
