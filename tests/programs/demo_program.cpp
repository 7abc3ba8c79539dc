// A small window program of the tests' own, run headless or in a window as the real
// program is: a window with a one-second timer, a message box on a click, a beep and a
// program start on keys, a caption for dropped files, and an exit code of its own.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl.h"
#include "win/windows.h"

namespace {

// Turns each input into something a test can observe from outside: a caption, a colour, a sound, a
// started program or an exit code. main hands the arguments to the SDL runner, which runs
// DemoMain; that makes the window and pumps messages into DemoProc until WM_QUIT. The tick count
// is the state kept between messages: the timer raises it and painting reads it.
int g_ticks = 0;

LRESULT DemoProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_TIMER:
            ++g_ticks;
            // No erase is asked for, since WM_PAINT fills the whole client area anyway.
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT r;
            GetClientRect(h, &r);
            // The red part wraps at 256: tick 6 gives 240, tick 7 gives 280 - 256 = 24, so
            // neighbouring ticks differ in colour.
            HBRUSH brush = CreateSolidBrush(RGB(static_cast<BYTE>(g_ticks * 40), 0, 128));
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            int answer =
                MessageBox(h, "Save\r\"changes\"?", "Demo", MB_YESNOCANCEL | MB_ICONQUESTION);
            // Cancel, or any answer besides yes and no, puts the plain caption back.
            SetWindowText(h, answer == IDYES  ? "Demo - yes"
                             : answer == IDNO ? "Demo - no"
                                              : "Demo");
            return 0;
        }
        case WM_CHAR:
            if (wparam == 'b') MessageBeep(MB_ICONEXCLAMATION);
            if (wparam == 'e') WinExec("NOTEPAD.EXE readme.txt", SW_SHOWNORMAL);
            // Quits with 5 without destroying the window; closing the window goes through
            // WM_DESTROY and gives 7, so the exit code tells the two apart.
            if (wparam == 'q') PostQuitMessage(5);
            if (wparam == 'r') {
                crt::srand(static_cast<UINT>(GetTickCount()));
                SetWindowText(h, std::to_string(crt::rand()).c_str());
            }
            // From here DemoProc does not return. Timer and paint messages are still dispatched,
            // but PM_REMOVE also takes WM_QUIT off the queue, so the loop in DemoMain does not get
            // to see it.
            if (wparam == 'w') {
                // Polls as a program waiting for another one does, never looking for WM_QUIT.
                for (;;) {
                    MSG m;
                    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
                        TranslateMessage(&m);
                        DispatchMessage(&m);
                    }
                }
            }
            return 0;
        case WM_DROPFILES: {
            HDROP drop = static_cast<HDROP>(wparam);
            char name[145];
            DragQueryFile(drop, 0, name, sizeof name);
            // Index 0xFFFF asks for the number of files instead of a name: two files give "2
            // dropped". It must come before DragFinish, which frees the drop handle.
            std::string caption =
                std::to_string(DragQueryFile(drop, 0xFFFF, nullptr, 0)) + " dropped";
            DragFinish(drop);
            SetWindowText(h, caption.c_str());
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(7);
            return 0;
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

int DemoMain(HINSTANCE instance, HINSTANCE, LPCSTR command_line, int show) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DemoProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "Demo";
    // 255 marks a failed start, apart from the exit codes 5 and 7.
    if (!RegisterClass(&wc)) return 255;
    std::string title = std::string("Demo ") + command_line;
    HWND main = CreateWindow("Demo", title.c_str(), WS_OVERLAPPEDWINDOW, 20, 20, 320, 240, 0, 0,
                             instance, nullptr);
    if (!main) return 255;
    // Without this the window gets no WM_DROPFILES.
    DragAcceptFiles(main, TRUE);
    ShowWindow(main, show);
    UpdateWindow(main);
    // With no callback given, the ticks arrive in DemoProc as WM_TIMER.
    SetTimer(main, 1, 1000, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // For WM_QUIT, wParam holds the value given to PostQuitMessage.
    return msg.wParam;
}

}  // namespace

int main(int argc, char** argv) {
    return win::sdl::RunProgram(std::vector<std::string>(argv + 1, argv + argc), DemoMain);
}
