// A small window program of the tests' own with the program's menu and accelerators
// (MENU_1, ACCS_1), run by the headless runner: each command it is given becomes its
// caption, so the trace shows what was chosen. Like MainWindow, it greys 105 and 201 and
// checks 304 when it is made; 199 ends it.
#include <string>
#include <vector>

#include "platform/backends/headless/runner.h"
#include "win/windows.h"

namespace {

LRESULT MenuProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            EnableMenuItem(GetMenu(h), 105, MF_GRAYED);
            EnableMenuItem(GetMenu(h), 201, MF_GRAYED);
            CheckMenuItem(GetMenu(h), 304, MF_CHECKED);
            return 0;
        case WM_COMMAND: {
            if (wparam == 199) {
                DestroyWindow(h);
                return 0;
            }
            std::string caption = "command " + std::to_string(wparam);
            if (HIWORD(lparam) == 1) caption += " by key";
            SetWindowText(h, caption.c_str());
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

int MenuMain(HINSTANCE instance, HINSTANCE, LPCSTR, int show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = MenuProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszMenuName = "MENU_1";
    wc.lpszClassName = "MenuDemo";
    if (!RegisterClass(&wc)) return 255;
    HWND main = CreateWindow("MenuDemo", "menus", WS_OVERLAPPEDWINDOW, 20, 20, 320, 240, 0, 0,
                             instance, nullptr);
    HACCEL accelerators = LoadAccelerators(instance, "ACCS_1");
    if (!main || !accelerators) return 255;
    ShowWindow(main, show);
    UpdateWindow(main);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        if (TranslateAccelerator(main, accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return msg.wParam;
}

}  // namespace

int main(int argc, char** argv) {
    return win::headless::RunHeadless(std::vector<std::string>(argv + 1, argv + argc), MenuMain);
}
