// A window program of the tests' own for dialogs under the runner: "o" opens the
// program's input dialog (DLG_INPUT) and the typed value becomes the caption; "m" asks
// an abort/retry/ignore question and the caption says the answer.
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl.h"
#include "win/windows.h"

namespace {

// Shows the outcome of modal dialogs in the main window's caption, where a trace can pick it up.
// DialogMain registers the classes and pumps messages; a typed character makes MainProc open a
// dialog and wait for its result. InputProc hands the typed text back through g_value and the
// button through EndDialog, and this instance handle is kept for DialogBox to find the template.
HINSTANCE g_instance = 0;
std::string g_value;

BOOL InputProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    (void)lparam;
    if (message == WM_INITDIALOG) {
        SetWindowText(h, "Value");
        SetDlgItemText(h, 101, "Type a value:");
        return TRUE;
    }
    // Enter and Esc arrive here too, as IDOK and IDCANCEL.
    if (message == WM_COMMAND && (wparam == IDOK || wparam == IDCANCEL)) {
        char text[145];
        GetDlgItemText(h, 102, text, sizeof text);
        if (wparam == IDOK && !text[0]) return TRUE;  // an empty value cannot be confirmed
        // Copied before the dialog goes away. Cancel overwrites it as well, but MainProc reads it
        // just after IDOK.
        g_value = text;
        // This value becomes what DialogBox returns.
        EndDialog(h, wparam);
        return TRUE;
    }
    return FALSE;
}

LRESULT PieceProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(h, message, wparam, lparam);
}

LRESULT MainProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CHAR:
            if (wparam == 'o') {
                // Lasts between dialogs and grows on any result but IDOK: two cancels give
                // "cancelled 1", then "cancelled 2", so repeated cancels still change the caption.
                static int cancels = 0;
                int r = DialogBox(g_instance, "DLG_INPUT", h, ToFarProc(InputProc));
                std::string caption =
                    r == IDOK ? g_value : "cancelled " + std::to_string(++cancels);
                SetWindowText(h, caption.c_str());
            }
            if (wparam == 'm') {
                int r = MessageBox(h, "Disk error", "Question", MB_ABORTRETRYIGNORE | MB_ICONHAND);
                SetWindowText(h, r == IDABORT ? "abort" : r == IDRETRY ? "retry" : "ignore");
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(9);
            return 0;
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

int DialogMain(HINSTANCE instance, HINSTANCE, LPCSTR, int show) {
    g_instance = instance;
    WNDCLASS wc{};
    // Must be registered before "o" is typed: a dialog whose template names an unknown class
    // cannot be created.
    wc.lpfnWndProc = PieceProc;
    wc.lpszClassName = "KivCustom";  // the frame pieces of the template, drawn by nothing
    RegisterClass(&wc);
    // The same structure is reused, so the fields not set again keep their zeros.
    wc.lpfnWndProc = MainProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "Dialogs";
    if (!RegisterClass(&wc)) return 255;
    HWND main = CreateWindow("Dialogs", "Dialogs", WS_OVERLAPPEDWINDOW, 20, 20, 480, 320, 0, 0,
                             instance, nullptr);
    if (!main) return 255;
    ShowWindow(main, show);
    UpdateWindow(main);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // Closing the window makes this 9, from WM_DESTROY.
    return msg.wParam;
}

}  // namespace

int main(int argc, char** argv) {
    return win::sdl::RunProgram(std::vector<std::string>(argv + 1, argv + argc), DialogMain);
}
