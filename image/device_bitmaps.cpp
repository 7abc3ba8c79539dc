/*
 * A device bitmap's pixels can't be addressed directly, so they are read through GetDIBits into
 * two locked blocks, a header with colour table and the pixel rows. ReadDibCopy fills such a copy
 * and FreeDibCopy ends it; DuplicateBitmap runs the whole round trip back to a new bitmap. Colours
 * depend on the palette in the device context, so it has to be selected and realised before
 * reading, and the former one is put back afterwards.
 */
#include "image/device_bitmaps.h"

#include "image/bitmap_reader.h"
#include "support/memory_blocks.h"
#include "support/program_windows.h"

BOOL ReadDibCopy(HWND owner, HDC dc, HBITMAP bitmap, WORD bit_count, DibCopy* copy) {
    *copy = DibCopy{};
    BITMAP info;
    // GetObject returns the size of what it filled in, so a handle to another kind of object, such
    // as a palette, is turned away too.
    if (bitmap == 0 || GetObject(bitmap, sizeof info, &info) != sizeof info) return FALSE;
    if (bit_count == 16) bit_count = 24;
    // In 32 bits and checked: a 16-bit stride would wrap for wide pictures and leave the
    // pixel block short of what GetDIBits writes.
    unsigned long long stride =
        (static_cast<unsigned long long>(bit_count) * info.bmWidth + 31) / 32 * 4;
    // A negative width or height becomes a huge number here, but the next line refuses it before
    // size is used.
    unsigned long long size = stride * static_cast<unsigned long long>(info.bmHeight);
    if (info.bmWidth <= 0 || info.bmHeight <= 0 || size > 0xFFFFFFFFull) return FALSE;

    copy->header_block = AllocBlock(owner, kHeaderBlockBytes);
    if (copy->header_block) copy->pixel_block = AllocBlock(owner, static_cast<DWORD>(size));
    if (copy->pixel_block)
        copy->header = static_cast<BITMAPINFOHEADER*>(LockBlock(owner, copy->header_block));
    if (copy->header) copy->pixels = static_cast<BYTE*>(LockBlock(owner, copy->pixel_block));
    // Each step above runs only if the one before succeeded, so a null pixels stands for a failure
    // at any of them.
    if (!copy->pixels) {
        FreeDibCopy(copy);
        return FALSE;
    }
    *copy->header = BITMAPINFOHEADER{};
    copy->header->biSize = sizeof(BITMAPINFOHEADER);
    copy->header->biWidth = info.bmWidth;
    copy->header->biHeight = info.bmHeight;
    copy->header->biPlanes = 1;
    copy->header->biBitCount = bit_count;
    copy->header->biSizeImage = static_cast<DWORD>(size);
    auto* dib = reinterpret_cast<BITMAPINFO*>(copy->header);
    // The positive biHeight asks for bottom-up rows. At 8 bits or fewer the call also writes the
    // colour table behind the header, which is why the header block is larger than the header.
    if (GetDIBits(dc, bitmap, 0, info.bmHeight, copy->pixels, dib, DIB_RGB_COLORS) <= 0) {
        FreeDibCopy(copy);
        return FALSE;
    }
    return TRUE;
}

void FreeDibCopy(DibCopy* copy) {
    FreeBlock(&copy->pixel_block);
    FreeBlock(&copy->header_block);
    *copy = DibCopy{};
}

WORD BitCountOf(HBITMAP bitmap) {
    BITMAP info;
    if (bitmap == 0 || GetObject(bitmap, sizeof info, &info) != sizeof info) return 0;
    return info.bmBitsPixel == 16 ? 24 : info.bmBitsPixel;
}

HBITMAP DuplicateBitmap(HWND owner, HBITMAP bitmap, HPALETTE palette) {
    HDC display = CreateDC("Display", nullptr, nullptr, nullptr);
    HPALETTE old_palette = palette != 0 ? SelectPalette(display, palette, FALSE) : 0;
    if (palette != 0) RealizePalette(display);
    HBITMAP duplicate = 0;
    DibCopy copy;
    if (ReadDibCopy(owner, display, bitmap, BitCountOf(bitmap), &copy)) {
        duplicate = CreateDIBitmap(display, copy.header, CBM_INIT, copy.pixels,
                                   reinterpret_cast<BITMAPINFO*>(copy.header), DIB_RGB_COLORS);
        FreeDibCopy(&copy);
    }
    // The palette is taken out before the context goes, so the caller can delete it afterwards.
    if (palette != 0) SelectPalette(display, old_palette, FALSE);
    DeleteDC(display);
    return duplicate;
}

// The object owns only the memory context: dc, bitmap and palette must outlive it, and the bitmap
// must not be selected into another context meanwhile.
BitmapSource::BitmapSource(HDC dc, HBITMAP bitmap, HPALETTE palette) : dc_(dc), palette_(palette) {
    if (palette_) {
        old_palette_ = SelectPalette(dc_, palette_, FALSE);
        RealizePalette(dc_);
    }
    memory_ = CreateCompatibleDC(dc_);
    if (palette_) SelectPalette(memory_, palette_, FALSE);
    old_bitmap_ = SelectObject(memory_, bitmap);
}

BitmapSource::~BitmapSource() {
    // The bitmap has to leave the context first; while selected it could not be deleted by its
    // owner.
    SelectObject(memory_, old_bitmap_);
    DeleteDC(memory_);
    if (palette_) SelectPalette(dc_, old_palette_, FALSE);
}

int RealizeOnPaletteChange(HWND receiving, HWND changer, HPALETTE palette) {
    // Realising in answer to the window's own change could set off another WM_PALETTECHANGED, and
    // so on without end.
    if (changer == receiving || palette == 0) return 1;
    HDC dc = GetDC(ViewWindow);
    HPALETTE old_palette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    // UpdateColors adjusts the pixels already on the screen to the new system palette, so no
    // repaint is needed.
    UpdateColors(dc);
    SelectPalette(dc, old_palette, FALSE);
    ReleaseDC(ViewWindow, dc);
    return 1;
}
