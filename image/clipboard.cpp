/*
 * Both copies are made before the clipboard is opened, so a failed copy leaves its earlier
 * contents in place.
 */
#include "image/clipboard.h"

#include "image/device_bitmaps.h"
#include "support/memory_blocks.h"

HPALETTE CopyPalette(HWND owner, HPALETTE palette) {
    WORD count = 0;
    GetObject(palette, sizeof count, &count);
    // LOGPALETTE already holds one entry, so 256 colours need 8 + 255 * 4 = 1028 bytes; the test
    // keeps a count of 0 from wrapping below zero.
    DWORD bytes = sizeof(LOGPALETTE) + (count > 0 ? count - 1 : 0) * sizeof(PALETTEENTRY);
    HGLOBAL block = AllocBlock(owner, bytes);
    auto* logical = block != 0 ? static_cast<LOGPALETTE*>(LockBlock(owner, block)) : nullptr;
    HPALETTE copy = 0;
    if (logical != nullptr) {
        GetPaletteEntries(palette, 0, count, logical->palPalEntry);
        logical->palVersion = 0x300;
        logical->palNumEntries = count;
        copy = CreatePalette(logical);
    }
    // CreatePalette has taken its own copy of the entries, so the block can go whether or not it
    // succeeded.
    FreeBlock(&block);
    return copy;
}

BOOL CopyPictureToClipboard(HWND owner, HBITMAP bitmap, HPALETTE palette) {
    if (bitmap == 0 || palette == 0) return 0;
    HBITMAP duplicate = DuplicateBitmap(owner, bitmap, palette);
    if (duplicate == 0) return 0;
    BITMAP info;
    GetObject(bitmap, sizeof info, &info);
    HPALETTE palette_copy = 0;
    if (info.bmBitsPixel < 24) {
        palette_copy = CopyPalette(owner, palette);
        if (palette_copy == 0) {
            DeleteObject(duplicate);
            return 0;
        }
    }
    // Until they are handed over, the copies belong to this function and must be deleted on each
    // early return.
    if (!OpenClipboard(owner)) {
        DeleteObject(duplicate);
        if (palette_copy != 0) DeleteObject(palette_copy);
        return 0;
    }
    EmptyClipboard();
    // Once SetClipboardData accepts a handle the system owns it, so neither copy is deleted after
    // this.
    if (palette_copy != 0) SetClipboardData(CF_PALETTE, palette_copy);
    SetClipboardData(CF_BITMAP, duplicate);
    return CloseClipboard();
}
