/*
 * Shows CurrentPicture on the desktop by replacing the desktop's window procedure. DESKTOPPROC
 * lets the previous procedure handle each message and then, after those that repaint, copies the
 * picture over the result. SubclassDesktop and RestoreDesktop form a pair: desktop_instance tells
 * whether the replacement is in force and makes either call harmless when repeated.
 */
#include "animation/desktop_display.h"

#include "animation/play_list.h"
#include "app/application_state.h"
#include "app/main_window.h"
#include "image/device_bitmaps.h"
#include "image/load_file.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "view/view_window.h"

namespace {

HWND desktop = 0;
LONG previous_procedure = 0;
FARPROC desktop_instance = nullptr;
// The alignment words of DSK_POS are worked out once in the program's life, for the
// first picture the desktop paints.
BOOL position_pending = TRUE;

void AlignDesktopPosition() {
    BITMAP bm{};
    if (!GetObject(CurrentPicture.bitmap, sizeof bm, &bm)) return;
    // Cleared only once the picture's size is known, so a failed GetObject is tried again at the
    // next message.
    position_pending = FALSE;
    int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    // A 800 pixel picture on a 1024 pixel screen is centred at (1024 - 800) >> 1 = 112 and
    // right-aligned at 224.
    if (DesktopAlignX == 2) DesktopX = static_cast<short>((screen_w - bm.bmWidth) >> 1);
    if (DesktopAlignX == 3) DesktopX = static_cast<short>(screen_w - bm.bmWidth);
    if (DesktopAlignY == 2) DesktopY = static_cast<short>((screen_h - bm.bmHeight) >> 1);
    if (DesktopAlignY == 3) DesktopY = static_cast<short>(screen_h - bm.bmHeight);
}

void PaintOnDesktop(HWND window) {
    BITMAP bm{};
    if (!GetObject(CurrentPicture.bitmap, sizeof bm, &bm)) return;
    HDC dc = GetDC(window);
    SetStretchBltMode(dc, COLORONCOLOR);
    {
        BitmapSource source(dc, CurrentPicture.bitmap, CurrentPicture.palette);
        BitBlt(dc, DesktopX, DesktopY, bm.bmWidth, bm.bmHeight, source.memory(), View.x_position,
               View.y_position, SRCCOPY);
    }
    ReleaseDC(window, dc);
}

}  // namespace

int ShowDesktopPlayList(HWND owner, LPCSTR directory, LPCSTR name) {
    if (DisplayMode != 1) SendMessage(MainWindow, WM_COMMAND, 304, 0);
    DragAcceptFiles(MainWindow, FALSE);
    if (ShowMode != SW_HIDE) CloseWindow(MainWindow);
    SubclassDesktop();
    // Must be set before loading: the play list reader heeds DSK_POS only in desktop mode.
    DesktopMode = TRUE;
    LoadPlayList(owner, directory, name);
    HWND screen = GetDesktopWindow();
    InvalidateRect(screen, nullptr, FALSE);
    UpdateWindow(screen);
    return 0;
}

void SubclassDesktop() {
    // A second pass would store DESKTOPPROC as its own previous procedure, and CallWindowProc
    // would then call it without end.
    if (desktop_instance) return;
    desktop = GetDesktopWindow();
    previous_procedure = GetWindowLong(desktop, GWL_WNDPROC);
    desktop_instance = MakeProcInstance(ToFarProc(DESKTOPPROC), Instance);
    SetWindowLong(desktop, GWL_WNDPROC, ProcToLong(desktop_instance));
}

void RestoreDesktop() {
    if (!desktop_instance) return;
    // The old procedure goes back before the instance is freed, or messages would run into freed
    // code.
    SetWindowLong(desktop, GWL_WNDPROC, previous_procedure);
    FreeProcInstance(desktop_instance);
    desktop_instance = nullptr;
    InvalidateRect(desktop, nullptr, TRUE);
    UpdateWindow(desktop);
}

LRESULT DESKTOPPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (position_pending && CurrentPicture.bitmap) AlignDesktopPosition();
    LRESULT result =
        CallWindowProc(LongToProc(previous_procedure), window, message, wparam, lparam);
    // wParam of WM_PALETTECHANGED names the window that realised its palette; the desktop's own
    // change is passed over so that it does not answer itself.
    BOOL repaint = message == WM_PAINT || message == WM_ERASEBKGND ||
                   (message == WM_PALETTECHANGED && static_cast<HWND>(wparam) != window &&
                    CurrentPicture.palette);
    if (repaint && CurrentPicture.bitmap) PaintOnDesktop(window);
    return result;
}

void ResetDesktopDisplay() {
    RestoreDesktop();
    desktop = 0;
    previous_procedure = 0;
    position_pending = TRUE;
}
