// Pictures of colours given as COLORREF, made as files for the reader, and the colour a
// device bitmap holds at a point, for tests that check what the program drew.
#pragma once

#include <cstdint>

#include "tests/common/picture_files.h"
#include "win/windows.h"

namespace test {

// A 24-bit picture whose pixel (x, y), counted from the top, has the colour colour(x, y).
template <class ColourAt>
pictures::Picture PaintedPicture(int width, int height, ColourAt colour) {
    pictures::Picture p;
    p.bits = 24;
    p.width = width;
    p.height = height;
    p.pixels.assign(p.PixelSize(), 0);
    std::size_t stride = pictures::Stride(24, width);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = &p.pixels[(height - 1 - y) * stride + x * 3];
            COLORREF c = colour(x, y);
            px[0] = GetBValue(c);
            px[1] = GetGValue(c);
            px[2] = GetRValue(c);
        }
    }
    return p;
}

// A BMP file of one colour, 24-bit.
inline pictures::Bytes SolidBmp(int width, int height, COLORREF colour) {
    return pictures::BmpFile(pictures::SolidPicture(width, height, GetRValue(colour),
                                                    GetGValue(colour), GetBValue(colour)));
}

// The colour of the bitmap's pixel at (x, y), read through a memory context.
inline COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

}  // namespace test
