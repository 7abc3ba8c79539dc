#include "image/device_bitmaps.h"

#include "image/bitmap_reader.h"
#include "support/memory_blocks.h"
#include "support/program_windows.h"

HBITMAP DuplicateBitmap(HWND owner, HBITMAP bitmap, HPALETTE palette) {
    BITMAP info;
    if (bitmap == 0 || GetObject(bitmap, sizeof info, &info) != sizeof info) return 0;
    WORD bit_count = info.bmBitsPixel == 16 ? 24 : info.bmBitsPixel;
    // In 32 bits and checked: a 16-bit stride would wrap for wide pictures and leave the
    // pixel block short of what GetDIBits writes.
    unsigned long long stride =
        (static_cast<unsigned long long>(bit_count) * info.bmWidth + 31) / 32 * 4;
    unsigned long long size = stride * static_cast<unsigned long long>(info.bmHeight);
    if (info.bmWidth <= 0 || info.bmHeight <= 0 || size > 0xFFFFFFFFull) return 0;

    HGLOBAL header_block = AllocBlock(owner, kHeaderBlockBytes);
    HGLOBAL pixel_block = header_block != 0 ? AllocBlock(owner, static_cast<DWORD>(size)) : 0;
    auto* header =
        pixel_block != 0 ? static_cast<BITMAPINFOHEADER*>(LockBlock(owner, header_block)) : nullptr;
    void* pixels = header != nullptr ? LockBlock(owner, pixel_block) : nullptr;
    HBITMAP duplicate = 0;
    if (pixels != nullptr) {
        HDC display = CreateDC("Display", nullptr, nullptr, nullptr);
        HPALETTE old_palette = palette != 0 ? SelectPalette(display, palette, FALSE) : 0;
        if (palette != 0) RealizePalette(display);
        *header = BITMAPINFOHEADER{};
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = info.bmWidth;
        header->biHeight = info.bmHeight;
        header->biPlanes = info.bmPlanes;
        header->biBitCount = bit_count;
        header->biSizeImage = static_cast<DWORD>(size);
        auto* dib = reinterpret_cast<BITMAPINFO*>(header);
        if (GetDIBits(display, bitmap, 0, info.bmHeight, pixels, dib, DIB_RGB_COLORS) > 0)
            duplicate = CreateDIBitmap(display, header, CBM_INIT, pixels, dib, DIB_RGB_COLORS);
        if (palette != 0) SelectPalette(display, old_palette, FALSE);
        DeleteDC(display);
    }
    FreeBlock(&pixel_block);
    FreeBlock(&header_block);
    return duplicate;
}

int RealizeOnPaletteChange(HWND receiving, HWND changer, HPALETTE palette) {
    if (changer == receiving || palette == 0) return 1;
    HDC dc = GetDC(ViewWindow);
    HPALETTE old_palette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    UpdateColors(dc);
    SelectPalette(dc, old_palette, FALSE);
    ReleaseDC(ViewWindow, dc);
    return 1;
}
