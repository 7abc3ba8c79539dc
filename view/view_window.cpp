/*
 * Paints the current picture in the view window, scrolls it, and asks the main window for a size
 * that suits it. DisplayMode decides how: 0 stretches the picture over the client area, 2 doubles
 * it, and other values show it pixel for pixel. The shared View ties the parts together: WM_SIZE
 * stores the client size and derives the scroll limits from the extents, Scroll moves the position
 * within those limits, and PaintPicture reads the position. The two fitting functions set the
 * extents, leave their wishes in RequestedGeometry and TrackingSize, and then send command 301 to
 * the main window.
 */
#include "view/view_window.h"

#include "animation/animation_engine.h"
#include "animation/play_list.h"
#include "app/application_state.h"
#include "image/device_bitmaps.h"
#include "image/load_file.h"
#include "image/merge_point.h"
#include "look/look.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"

ViewState View;
// While TRUE, the next left click in the view is taken as a point instead of advancing a sequence.
BOOL ClickWait = FALSE;
// The point of that click, in the view's client coordinates.
POINT ClickPoint = {0, 0};

namespace {

// Draws the visible part at the client area's origin. Nothing is drawn outside the picture, so any
// space around it is left as it was.
void PaintPicture(HDC dc) {
    if (!CurrentPicture.bitmap) return;
    // Shrinking drops rows and columns instead of combining their bits, which would give false
    // colours.
    SetStretchBltMode(dc, COLORONCOLOR);
    BitmapSource source(dc, CurrentPicture.bitmap, CurrentPicture.palette);
    HDC memory = source.memory();
    BITMAP bm{};
    GetObject(CurrentPicture.bitmap, sizeof bm, &bm);
    int w = bm.bmWidth, h = bm.bmHeight;
    if (DisplayMode == 0) {
        StretchBlt(dc, 0, 0, View.client_width, View.client_height, memory, 0, 0, w, h, SRCCOPY);
    } else {
        if (DisplayMode == 2) {
            w *= 2;
            h *= 2;
        }
        // Cutting to the client size is enough because the position never passes extent minus
        // client. With w 640, extent 639 and a client width of 300, the largest position is 339,
        // and 339 + 300 still lies within the picture.
        if (View.x_position + w > View.client_width) w = View.client_width;
        if (View.y_position + h > View.client_height) h = View.client_height;
        if (DisplayMode == 2) {
            // The position counts doubled pixels and the source single ones: position 10 and width
            // 300 take 150 columns from column 5.
            StretchBlt(dc, 0, 0, w, h, memory, View.x_position / 2, View.y_position / 2, w / 2,
                       h / 2, SRCCOPY);
        } else {
            BitBlt(dc, 0, 0, w, h, memory, View.x_position, View.y_position, SRCCOPY);
        }
    }
}

// The range 0..maximum, the position held within it; a range of 0..0 hides the bar.
void SetRange(HWND window, int bar, short extent, short client, short* position, short* maximum) {
    *maximum = static_cast<short>(extent - client < 0 ? 0 : extent - client);
    // When the window grows the maximum falls, and a position beyond it is pulled back. Extent 639
    // with client 300 gives 339; with client 800 the difference is negative and the maximum is 0.
    if (*position > *maximum) *position = *maximum;
    // Not redrawn here, as SetScrollPos redraws the bar with both values in place.
    SetScrollRange(window, bar, 0, *maximum, FALSE);
    SetScrollPos(window, bar, *position, TRUE);
}

// Called from WM_SIZE alone, so extents set by the fitting functions reach the bars with the next
// WM_SIZE.
void SetScrollRanges(HWND window) {
    SetRange(window, SB_VERT, View.y_extent, View.client_height, &View.y_position, &View.y_maximum);
    SetRange(window, SB_HORZ, View.x_extent, View.client_width, &View.x_position, &View.x_maximum);
}

// Turns a scroll code into a step in pixels, and then moves the position, the window's contents
// and the bar together. The position is a reference into View, so the one routine serves both
// directions.
void Scroll(HWND window, BOOL vertical, WPARAM code, LPARAM lparam) {
    // One picture pixel, which is two screen pixels when doubled.
    int unit = DisplayMode == 2 ? 2 : 1;
    short& position = vertical ? View.y_position : View.x_position;
    short maximum = vertical ? View.y_maximum : View.x_maximum;
    int client = vertical ? View.client_height : View.client_width;
    int step = 0;
    switch (code) {
        case SB_LINEUP:
            step = -unit;
            break;
        case SB_LINEDOWN:
            step = unit;
            break;
        case SB_PAGEUP:
            // A vertical page keeps one line of the old view; a horizontal one is a quarter of the
            // width, rounded up here and down in SB_PAGEDOWN. A client of 301 goes 300 up, 76 left
            // and 75 right.
            if (vertical) {
                step = client <= 1 ? -unit : -(client - 1);
            } else {
                step = client <= 0 ? -unit : -((client + 3) / 4);
            }
            // A page that would pass the end is shortened to reach it exactly, as the range check
            // below would otherwise drop the move altogether.
            if (position + step < 0) step = -position;
            break;
        case SB_PAGEDOWN:
            step = vertical ? client - 1 : client / 4;
            if (step < 1) step = unit;
            if (position + step > maximum) step = maximum - position;
            break;
        case SB_THUMBTRACK:
            // The thumb's place is absolute and comes in the low word of lparam, so the step is
            // its distance from the present position.
            step = static_cast<short>(LOWORD(lparam)) - position;
            break;
        case SB_TOP:
            step = -position;
            break;
        case SB_BOTTOM:
            step = maximum - position;
            break;
        // The thumb was already followed while it was dragged, so letting it go needs no further
        // step.
        default:  // SB_THUMBPOSITION and unknown codes
            step = 0;
            break;
    }
    int moved = position + step;
    // A line step at either end stops here: position 0 with step -1 changes nothing.
    if (moved < 0 || moved > maximum) return;
    // PaintPicture halves the position to find the source, so it is kept even: 299 becomes 298.
    if (DisplayMode == 2) moved &= ~1;
    position = static_cast<short>(moved);
    if (vertical) {
        // The contents move against the position: going down by 10 shifts them up by 10.
        ScrollWindow(window, 0, -step, nullptr, nullptr);
    } else {
        ScrollWindow(window, -step, 0, nullptr, nullptr);
    }
    SetScrollPos(window, vertical ? SB_VERT : SB_HORZ, position, TRUE);
    // Paints the uncovered strip at once. PaintPicture reads View for it, so the new position had
    // to be stored first.
    UpdateWindow(window);
}

// Sends the key on as a scroll message to the same window, so keys and bars share Scroll and its
// limits. Keys not listed send nothing.
void KeyToScroll(HWND window, WPARAM key) {
    BOOL ctrl = GetKeyState(VK_CONTROL) < 0;
    UINT message = WM_VSCROLL;
    WPARAM code;
    switch (key) {
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            // Home and End go to the left and right edges, and with Ctrl to the top and bottom.
            message = ctrl ? WM_VSCROLL : WM_HSCROLL;
            code = SB_TOP;
            break;
        case VK_END:
            message = ctrl ? WM_VSCROLL : WM_HSCROLL;
            code = SB_BOTTOM;
            break;
        case VK_LEFT:
            message = WM_HSCROLL;
            // SB_LINELEFT and SB_LINERIGHT have the same values as SB_LINEUP and SB_LINEDOWN, so
            // Scroll needs no cases for them.
            code = SB_LINELEFT;
            break;
        case VK_RIGHT:
            message = WM_HSCROLL;
            code = SB_LINERIGHT;
            break;
        case VK_UP:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
            code = SB_LINEDOWN;
            break;
        default:
            return;
    }
    SendMessage(window, message, code, 0);
}

void SetArrow() {
    SetCursor(LoadCursor(0, IDC_ARROW));
}

// The first move over the view captures the mouse and sets the cursor. The capture is what lets
// the view hear of moves outside it, so that it can notice the mouse leaving, let go and put the
// arrow back.
void MouseMove(HWND window, LPARAM lparam) {
    if (!View.captured) {
        SetCapture(window);
        View.captured = TRUE;
        SetCursor(ClickWait ? LoadCursor(Instance, "CURSOR_1") : LoadCursor(0, IDC_ARROW));
        return;
    }
    // Signed, because a captured mouse can be left of or above the view: 0xFFFB means -5, not
    // 65531.
    POINT point = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    RECT client;
    GetClientRect(window, &client);
    BOOL inside = point.x >= client.left && point.x <= client.right && point.y >= client.top &&
                  point.y <= client.bottom;
    POINT screen = point;
    ClientToScreen(window, &screen);
    // A point within the rectangle may still belong to another window lying over the view, and
    // that counts as having left.
    if (inside && WindowFromPoint(screen) == window) return;
    ReleaseCapture();
    View.captured = FALSE;
    SetArrow();
}

void LeftButtonDown(HWND window) {
    if (ClickWait) {
        POINT point;
        GetCursorPos(&point);
        ScreenToClient(window, &point);
        ClickPoint = point;
        // Cleared before the command is posted, so one request takes one click. The command waits
        // in the queue and finds ClickPoint already set.
        ClickWait = FALSE;
        // With the capture given up, the next move takes it anew and chooses the cursor again, now
        // the arrow as ClickWait is off.
        if (View.captured) {
            ReleaseCapture();
            View.captured = FALSE;
            SetArrow();
        }
        PostMessage(MainWindow, WM_COMMAND, 1001, 0);
    } else if (MouseAdvance) {
        RestartSequenceOnClick();
    }
    // Whichever use the click had, the main window becomes the active one.
    SetActiveWindow(MainWindow);
}

// The height MainWindow's non-client parts and the tool bar add to the view's.
int ChromeHeight(int margin) {
    int h = 2 * GetSystemMetrics(SM_CYFRAME) + 2 * margin + GetSystemMetrics(SM_CYCAPTION) +
            GetSystemMetrics(SM_CYMENU);
    return ToolBarShown ? h + kToolBarHeight : h;
}

}  // namespace

LRESULT SCREENPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // BeginPaint and EndPaint run in desktop mode too; without them the area would stay
            // invalid and WM_PAINT would keep coming.
            HDC dc = BeginPaint(window, &ps);
            if (!DesktopMode) PaintPicture(dc);
            EndPaint(window, &ps);
            // Drawn after the picture, which would otherwise cover the mark.
            if (MergePointMode && !DesktopMode) ShowMergePoint(OverlayPoint.x, OverlayPoint.y);
            return 0;
        }
        case WM_SIZE:
            // Stored first, because the scroll ranges and the fitting below work from these
            // values.
            View.client_width = static_cast<short>(LOWORD(lparam));
            View.client_height = static_cast<short>(HIWORD(lparam));
            SetScrollRanges(window);
            // A stretched picture would lose its proportions with each new size, so the window is
            // fitted again. An iconic main window has no useful size to fit.
            if (!IsIconic(MainWindow) && DisplayMode == 0 && CurrentPicture.bitmap)
                FitWindowToView(MainWindow, CurrentPicture.bitmap);
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            Scroll(window, message == WM_VSCROLL, wparam, lparam);
            return 0;
        case WM_KEYDOWN:
            // With Shift held in merge-point mode the keys move the point instead of the view.
            if (MergePointMode && GetKeyState(VK_SHIFT) < 0) {
                MoveMergePoint(wparam, GetKeyState(VK_CONTROL) < 0);
            } else {
                KeyToScroll(window, wparam);
            }
            return 0;
        case WM_MOUSEMOVE:
            MouseMove(window, lparam);
            return 0;
        case WM_LBUTTONDOWN:
            LeftButtonDown(window);
            return 0;
        case WM_RBUTTONDOWN:
            SetActiveWindow(MainWindow);
            return 0;
        case WM_PALETTECHANGED:
            RealizeOnPaletteChange(window, wparam, CurrentPicture.palette);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

// Paints at once through a DC of its own, without invalidating the window. The merge point is not
// drawn here, unlike in WM_PAINT.
void RepaintView(HWND window) {
    if (DesktopMode) return;
    HDC dc = GetDC(window);
    PaintPicture(dc);
    ReleaseDC(window, dc);
}

// Asks for a window that shows the whole picture at its scale. In mode 2 a picture of 320 by 200
// counts as 640 by 400 and gets the extents 639 and 399.
void FitWindowToPicture(HWND main_window, HBITMAP bitmap) {
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm)) return;
    int w = bm.bmWidth, h = bm.bmHeight;
    if (DisplayMode == 2) {
        w *= 2;
        h *= 2;
    }
    int margin = FrameWidth();
    int width = 2 * GetSystemMetrics(SM_CXFRAME) + w + 2 * margin;
    int height = h + ChromeHeight(margin);
    // A small picture still gets the least window size; the view is then larger than the picture.
    if (width < TrackingSize.min_width) width = TrackingSize.min_width;
    if (height < TrackingSize.min_height) height = TrackingSize.min_height;
    RequestedGeometry.width = static_cast<short>(width);
    RequestedGeometry.height = static_cast<short>(height);
    int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    // The largest size is that of the whole picture or the screen, whichever is less.
    TrackingSize.max_width = static_cast<short>(width < screen_w ? width : screen_w);
    TrackingSize.max_height = static_cast<short>(height < screen_h ? height : screen_h);
    // The extent is the last pixel's index, one less than the size, and SetRange takes the client
    // size from it.
    View.x_extent = static_cast<short>(w - 1);
    View.y_extent = static_cast<short>(h - 1);
    View.x_position = View.y_position = 0;
    // Sent last and handled before SendMessage returns, so the handler finds all the fields above
    // set.
    SendMessage(main_window, WM_COMMAND, 301, 0);
}

// Used for the stretched display: reduces one side of the window so that the view gets the
// picture's proportions.
void FitWindowToView(HWND main_window, HBITMAP bitmap) {
    // The flag lets one call pass without fitting: the one caused by the size this function itself
    // asked for.
    if (View.skip_auto_fit) {
        View.skip_auto_fit = FALSE;
        return;
    }
    BITMAP bm{};
    // Both sizes are divisors below, so an empty bitmap must stop here.
    if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
    LONG w = bm.bmWidth, h = bm.bmHeight;
    LONG cw = View.client_width, ch = View.client_height;
    LONG fx2 = 2 * GetSystemMetrics(SM_CXFRAME);
    LONG margin = LineHeight;
    LONG width = CurrentGeometry.width, height = CurrentGeometry.height;
    // For a picture of 640 by 400, a client of 640 by 480 needs only 400 rows, so the height
    // shrinks. A client of 640 by 300 is too low for its width, so the width shrinks to 640 * 300
    // / 400 = 480, plus frame and margins.
    if (h * cw / w < ch) {
        height = h * cw / w + ChromeHeight(margin);
    } else {
        width = w * ch / h + fx2 + 2 * margin;
    }
    // When the width can't go lower, the height is worked out again from the inside width that the
    // least window leaves, which keeps the proportions.
    if (width < TrackingSize.min_width) {
        width = TrackingSize.min_width;
        height = h * (TrackingSize.min_width - fx2 - 2 * margin) / w + ChromeHeight(margin);
    }
    RequestedGeometry.width = static_cast<short>(width);
    RequestedGeometry.height = static_cast<short>(height);
    // A stretched picture can fill any size, so the limit is the screen and not the picture as in
    // FitWindowToPicture.
    TrackingSize.max_width = static_cast<short>(GetSystemMetrics(SM_CXSCREEN));
    TrackingSize.max_height = static_cast<short>(GetSystemMetrics(SM_CYSCREEN));
    // A stretched picture is wholly visible, and zero extents give ranges of 0..0, which hide both
    // bars.
    View.x_position = View.y_position = View.x_extent = View.y_extent = 0;
    // Set before the command is sent, since the resulting WM_SIZE may arrive during SendMessage.
    // When the size stays the same the flag stays off; otherwise it would swallow the fitting of
    // the user's next resize.
    if (RequestedGeometry.width != CurrentGeometry.width ||
        RequestedGeometry.height != CurrentGeometry.height)
        View.skip_auto_fit = TRUE;
    SendMessage(main_window, WM_COMMAND, 301, 0);
}

// Puts the variables back to their starting values; the window, its bars and the mouse capture are
// not touched.
void ResetView() {
    View = ViewState{};
    ClickWait = FALSE;
    ClickPoint = {0, 0};
}
