/*
 * An overlay picture is moved over the view so that the user can pick the point where it is to be
 * merged. StartMergePoint makes LoadPicture store the next picture in OverlayPicture;
 * MoveMergePoint then shifts and limits OverlayPoint, and ShowMergePoint draws, updates the
 * caption and tells the companion window. Points are kept in picture coordinates and turned into
 * view coordinates only while drawing. The overlay goes straight onto the view, so CurrentPicture
 * never changes here.
 */
#include "image/merge_point.h"

#include "app/application_state.h"
#include "image/load_file.h"
#include "support/program_windows.h"
#include "view/view_window.h"

BOOL MergePointMode = FALSE;
HBITMAP OverlayPicture = 0;
POINT OverlayPoint = {0, 0};

namespace {

// Where the overlay was last drawn in the view, in picture coordinates.
BOOL overlay_drawn = FALSE;
// Meaningful only while overlay_drawn is set.
POINT drawn_point = {0, 0};

void DeleteOverlay() {
    if (OverlayPicture) DeleteObject(OverlayPicture);
    OverlayPicture = 0;
}

void DrawOverlay(int column, int row) {
    BITMAP bm{};
    if (!CurrentPicture.bitmap || !GetObject(OverlayPicture, sizeof bm, &bm)) return;
    int w = bm.bmWidth, h = bm.bmHeight;
    HDC view = GetDC(ViewWindow);
    HPALETTE palette = CurrentPicture.palette;
    HPALETTE old_palette = 0;
    if (palette) {
        old_palette = SelectPalette(view, palette, FALSE);
        RealizePalette(view);
    }
    HDC picture = CreateCompatibleDC(view);
    HDC overlay = CreateCompatibleDC(view);
    if (palette) {
        SelectPalette(picture, palette, FALSE);
        SelectPalette(overlay, palette, FALSE);
    }
    HGDIOBJ old_picture = SelectObject(picture, CurrentPicture.bitmap);
    HGDIOBJ old_overlay = SelectObject(overlay, OverlayPicture);
    if (overlay_drawn) {
        // The present scroll position is subtracted: a point at (100, 50) with the view scrolled
        // by (30, 0) lies at (70, 50).
        int x = drawn_point.x - View.x_position, y = drawn_point.y - View.y_position;
        // Where the old overlay lay beyond the picture the view's background shows again.
        RECT old_place{x, y, x + w, y + h};
        FillRect(view, &old_place,
                 static_cast<HBRUSH>(GetClassWord(ViewWindow, GCW_HBRBACKGROUND)));
        // The old place is restored before the new one is drawn. After a one-pixel step the two
        // overlap, and the other order would wipe out most of the new overlay.
        BitBlt(view, x, y, w, h, picture, drawn_point.x, drawn_point.y, SRCCOPY);
    }
    BitBlt(view, column - View.x_position, row - View.y_position, w, h, overlay, 0, 0, SRCCOPY);
    drawn_point = {column, row};
    overlay_drawn = TRUE;
    SelectObject(picture, old_picture);
    SelectObject(overlay, old_overlay);
    DeleteDC(picture);
    DeleteDC(overlay);
    if (palette) SelectPalette(view, old_palette, FALSE);
    ReleaseDC(ViewWindow, view);
}

}  // namespace

void StartMergePoint() {
    ComposeMode = 1;
    MergePointMode = TRUE;
    // Without this the first draw would restore a place left from an earlier merge.
    overlay_drawn = FALSE;
}

// OverlayPoint keeps its value, so the chosen point can still be read after the merge ends;
// ResetMergePoint clears it but leaves ComposeMode alone.
void EndMergePoint() {
    ComposeMode = 0;
    MergePointMode = FALSE;
    overlay_drawn = FALSE;
    DeleteOverlay();
}

void ShowMergePoint(int column, int row) {
    // Without an overlay (the view painted while the first merge picture is chosen)
    // there is no point to show or to tell.
    if (DisplayMode != 1 || !OverlayPicture) return;
    DrawOverlay(column, row);
    char caption[40];
    // The longest text, with two 11-character numbers, is 37 characters and its final zero, which
    // fits in 40.
    wnsprintf(caption, sizeof caption, "Marge point - %d,%d", column, row);
    SetWindowText(MainWindow, caption);
    HWND companion = FindWindow(kCompanionClass, nullptr);
    // The row travels in the low word and the column in the high word: column 3, row 5 gives
    // 0x00030005. Posting does not wait for the companion.
    if (companion)
        PostMessage(companion, WM_COMMAND, kMergePointCommand,
                    MAKELPARAM(static_cast<WORD>(row), static_cast<WORD>(column)));
}

void MoveMergePoint(WPARAM key, BOOL ctrl) {
    int step = ctrl ? 8 : 1;
    int x = OverlayPoint.x, y = OverlayPoint.y;
    switch (key) {
        case VK_LEFT:
            x -= step;
            break;
        case VK_RIGHT:
            x += step;
            break;
        case VK_UP:
            y -= step;
            break;
        case VK_DOWN:
            y += step;
            break;
        // Other keys leave the point where it is, but it is still limited and shown again.
        default:
            break;
    }
    // Limits the overlay's top-left corner to the picture; the rest may reach beyond it. In a
    // picture 640 wide, 636 plus a step of 8 gives 644 and becomes 639, while 3 minus 8 becomes 0.
    if (x > CurrentPicture.width_less_one) x = CurrentPicture.width_less_one;
    if (y > CurrentPicture.height_less_one) y = CurrentPicture.height_less_one;
    OverlayPoint.x = static_cast<short>(x < 0 ? 0 : x);
    OverlayPoint.y = static_cast<short>(y < 0 ? 0 : y);
    ShowMergePoint(OverlayPoint.x, OverlayPoint.y);
}

void ResetMergePoint() {
    MergePointMode = FALSE;
    overlay_drawn = FALSE;
    OverlayPoint = {0, 0};
    DeleteOverlay();
}
