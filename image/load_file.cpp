/*
 * A file name is sorted by its extension and handed to the loader for its kind; pictures are
 * handled here. LoadPicture reads the file and then, by ComposeMode, MergePointMode and
 * MaskedCompose in that order, replaces CurrentPicture, keeps the new bitmap as the overlay,
 * composes through the key colour, or blits it on. CurrentPicture owns its bitmap and palette, so
 * each path either passes the new handles on or deletes them.
 */
#include "image/load_file.h"

#include "animation/animation_engine.h"
#include "animation/desktop_display.h"
#include "animation/play_list.h"
#include "app/application_state.h"
#include "image/bitmap_reader.h"
#include "image/merge_point.h"
#include "script/script_engine.h"
#include "support/memory_blocks.h"
#include "support/program_windows.h"
#include "support/text_utilities.h"
#include "view/view_window.h"

Picture CurrentPicture;
BOOL DesktopMode = FALSE;
int ComposeMode = 0;
BOOL MaskedCompose = FALSE;
KeyColour MaskColour;
BOOL KeepAnimation = FALSE;

namespace {

// Takes over both handles. They must not be the ones CurrentPicture already holds, because those
// are deleted before the new ones are stored.
void Replace(HBITMAP bitmap, HPALETTE palette) {
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    DeleteCurrentPicture();
    CurrentPicture.bitmap = bitmap;
    CurrentPicture.palette = palette;
    // The last valid column, not the width: 639 for a picture 640 wide. MoveMergePoint uses it as
    // its upper limit.
    CurrentPicture.width_less_one = static_cast<short>(bm.bmWidth - 1);
    CurrentPicture.height_less_one = static_cast<short>(bm.bmHeight - 1);
    if (!DesktopMode) {
        if (DisplayMode == 0) {
            FitWindowToView(MainWindow, bitmap);
        } else {
            FitWindowToPicture(MainWindow, bitmap);
        }
    }
    // Setting a timer with the same window and id replaces the running one, so the full interval
    // counts from this picture's arrival.
    if (SlideShowState == 2)
        SlideShowTimer = SetTimer(MainWindow, kSlideShowTimer, SlideShowInterval, nullptr);
}

// The new picture onto CurrentPicture with its top-left corner at (x, y); what falls
// outside is cut off by the blit.
void DrawOnto(HBITMAP bitmap, HPALETTE palette, int x, int y) {
    // The view's context serves only as the model for the two memory contexts; nothing is drawn on
    // the screen here.
    HDC view = GetDC(ViewWindow);
    HPALETTE old_view = 0;
    if (CurrentPicture.palette) {
        old_view = SelectPalette(view, CurrentPicture.palette, FALSE);
        RealizePalette(view);
    }
    HDC target = CreateCompatibleDC(view);
    HDC source = CreateCompatibleDC(view);
    if (CurrentPicture.palette) SelectPalette(target, CurrentPicture.palette, FALSE);
    if (palette) SelectPalette(source, palette, FALSE);
    // With CurrentPicture's own bitmap selected, the blit changes it in place: handle, palette and
    // size remain the same.
    HGDIOBJ old_target = SelectObject(target, CurrentPicture.bitmap);
    HGDIOBJ old_source = SelectObject(source, bitmap);
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    BitBlt(target, x, y, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
    // Both bitmaps are released from their contexts before returning, since LoadPicture deletes
    // the new one right afterwards.
    SelectObject(target, old_target);
    SelectObject(source, old_source);
    DeleteDC(target);
    DeleteDC(source);
    if (CurrentPicture.palette) SelectPalette(view, old_view, FALSE);
    ReleaseDC(ViewWindow, view);
}

int LoadPicture(HWND owner, LPCSTR directory, LPCSTR name) {
    HPALETTE palette = 0;
    int x = 0, y = 0;
    HGLOBAL header = 0, pixels = 0;
    WORD header_bytes = 0;
    DWORD pixel_bytes = 0;
    HBITMAP bitmap = ReadBitmapFile(owner, directory, name, &palette, &x, &y, &header,
                                    &header_bytes, &pixels, &pixel_bytes);
    // Only the bitmap and the palette are used from here on, so the blocks go whether or not the
    // read succeeded.
    FreeBlock(&header);
    FreeBlock(&pixels);
    if (!bitmap) {
        if (palette) DeleteObject(palette);
        return 1;
    }
    // Reached only after a good read: a file that fails neither stops a running display nor uses
    // up KeepAnimation.
    if (KeepAnimation) {
        KeepAnimation = FALSE;
    } else {
        StopContinuousDisplay(owner, FALSE);
    }
    // With nothing to draw onto, the new picture becomes CurrentPicture even when composing, so a
    // merge can begin from an empty view.
    if (ComposeMode == 0 || !CurrentPicture.bitmap) {
        Replace(bitmap, palette);
        return 0;
    }
    // Tested before MaskedCompose, so during a merge CurrentPicture is left untouched. The
    // overlay's palette is dropped because DrawOverlay shows it through CurrentPicture's. The
    // point read from the file is where the overlay starts.
    if (MergePointMode) {
        if (OverlayPicture) DeleteObject(OverlayPicture);
        OverlayPicture = bitmap;
        if (palette) DeleteObject(palette);
        OverlayPoint = {static_cast<short>(x), static_cast<short>(y)};
        return 0;
    }
    if (MaskedCompose) {
        // The result is a new bitmap, so the loaded one and its palette can be deleted whatever
        // comes back.
        HBITMAP composed = ComposeMasked(owner, CurrentPicture.bitmap, bitmap,
                                         CurrentPicture.palette, palette, x, y, MaskColour);
        DeleteObject(bitmap);
        if (palette) DeleteObject(palette);
        // A compose that failed leaves CurrentPicture as it was.
        if (composed) {
            // Only the bitmap is exchanged: the composed one has the old one's size and was made
            // under its palette, so the other fields still hold.
            DeleteObject(CurrentPicture.bitmap);
            CurrentPicture.bitmap = composed;
        }
        return 0;
    }
    DrawOnto(bitmap, palette, x, y);
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    return 0;
}

}  // namespace

FileKind KindOfFile(LPCSTR name) {
    int dot = FindLastChar(name, '.');
    if (dot < 0) return FileKind::kPicture;
    // No more than three characters are compared, so "show.bcast" counts as "bca", a play list.
    // Case makes no difference.
    LPCSTR extension = MidText(name, dot + 1, 3);
    if (lstrcmpi(extension, "bca") == 0 || lstrcmpi(extension, "pca") == 0)
        return FileKind::kPlayList;
    if (lstrcmpi(extension, "bwa") == 0) return FileKind::kDesktopPlayList;
    if (lstrcmpi(extension, "bac") == 0) return FileKind::kScript;
    return FileKind::kPicture;
}

int LoadFile(HWND owner, LPCSTR directory, LPCSTR name) {
    switch (KindOfFile(name)) {
        case FileKind::kPlayList:
            return LoadPlayList(owner, directory, name);
        case FileKind::kPicture:
            return LoadPicture(owner, directory, name);
        case FileKind::kDesktopPlayList:
            return ShowDesktopPlayList(owner, directory, name);
        case FileKind::kScript:
            return LoadScript(owner, directory, name);
    }
    return 1;
}

void DeleteCurrentPicture() {
    if (CurrentPicture.bitmap) DeleteObject(CurrentPicture.bitmap);
    if (CurrentPicture.palette) DeleteObject(CurrentPicture.palette);
    // Emptying the structure keeps a second call from deleting the same handles again.
    CurrentPicture = Picture{};
}
