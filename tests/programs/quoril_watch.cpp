// The program itself beside a hidden top-level window of class "Quoril", standing in for
// the maker's companion program: each merge-point command it is posted becomes its
// caption ("764 row=R column=C"), so that the trace shows what the companion was told.
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/backends/headless/runner.h"
#include "win/entry.h"
#include "win/windows.h"

namespace {

LRESULT CompanionProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
        std::string text = std::to_string(wparam) + " row=" + std::to_string(LOWORD(lparam)) +
                           " column=" + std::to_string(HIWORD(lparam));
        SetWindowText(window, text.c_str());
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int CompanionMain(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = CompanionProc;
    wc.hInstance = instance;
    wc.lpszClassName = "Quoril";
    RegisterClass(&wc);
    CreateWindow("Quoril", "", WS_POPUP, 0, 0, 1, 1, 0, 0, instance, nullptr);
    return MirevoMain(instance, previous, command_line, show);
}

}  // namespace

int main(int argc, char** argv) {
    return win::headless::RunHeadless(std::vector<std::string>(argv + 1, argv + argc),
                                      CompanionMain);
}
