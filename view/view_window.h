// ViewWindow: MainWindow's child that paints CurrentPicture at normal size, zoomed two
// times or stretched (DisplayMode), scrolls it, sizes MainWindow to it and takes the
// clicks a script waits for.
#pragma once

#include "win/windows.h"

inline constexpr char kViewClass[] = "Mirevo_Screen";

// What the view keeps between messages. Positions are display pixels (even in zoom);
// extents are the display size less one (0 in auto mode); maxima are the scroll ranges.
struct ViewState {
    short client_width = 0;
    short client_height = 0;
    short x_position = 0;
    short y_position = 0;
    short x_extent = 0;
    short y_extent = 0;
    short x_maximum = 0;
    short y_maximum = 0;
    BOOL captured = FALSE;
    // An auto fit changed MainWindow's size: the WM_SIZE that follows must not fit again.
    BOOL skip_auto_fit = FALSE;
};
extern ViewState View;

// Set while a script waits for a left click in the view; the click's client point.
extern BOOL ClickWait;
extern POINT ClickPoint;

LRESULT SCREENPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Paints CurrentPicture into the window's own device context, as WM_PAINT does.
void RepaintView(HWND window);
// Requests MainWindow's size for the picture in normal or zoom mode, then sends it 301.
void FitWindowToPicture(HWND main_window, HBITMAP bitmap);
// Requests MainWindow's size for auto mode (the picture's proportions), then sends 301.
void FitWindowToView(HWND main_window, HBITMAP bitmap);

// Back to the state at start-up, for tests.
void ResetView();
