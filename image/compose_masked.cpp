/*
 * Pixels are compared and copied here in device-independent form, since a key with a tolerance
 * needs real colour values. ComposeMasked reads both bitmaps at one depth, lets MaskPixels change
 * the copy of current in memory, and builds a new device bitmap from that copy. The palettes
 * matter to the order: each bitmap is read while its own palette is selected, and the result is
 * made under current's. The two input bitmaps stay the caller's.
 */
#include "image/compose_masked.h"

#include <algorithm>

#include "image/device_bitmaps.h"

namespace {

// Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes.
LONG Stride(const BITMAPINFOHEADER& header) {
    return (static_cast<LONG>(header.biBitCount) * header.biWidth + 31) / 32 * 4;
}

// The sums are made in int, so they cannot wrap in a short. Key 250 with tolerance 10 accepts 240
// to 255; a negative tolerance accepts nothing.
bool Within(int value, short key, short tolerance) {
    return value >= key - tolerance && value <= key + tolerance;
}

bool IsKey(BYTE red, BYTE green, BYTE blue, const KeyColour& key) {
    return Within(red, key.red, key.tolerance) && Within(green, key.green, key.tolerance) &&
           Within(blue, key.blue, key.tolerance);
}

}  // namespace

void MaskPixels(const DibPixels& current, const DibPixels& picture, int column, int row,
                const KeyColour& key) {
    const BITMAPINFOHEADER& to = *current.header;
    const BITMAPINFOHEADER& from = *picture.header;
    int bits = to.biBitCount;
    if ((bits != 8 && bits != 24) || from.biBitCount != bits) return;
    int bytes = bits / 8;
    LONG to_stride = Stride(to), from_stride = Stride(from);
    // Only the part of the picture that lands inside current is visited.
    int first_i = column < 0 ? -column : 0;
    // A negative offset skips the picture's first rows or columns: at column -3, a picture 10 wide
    // over a current 5 wide runs i from 3 to 7, which lands on columns 0 to 4.
    int first_j = row < 0 ? -row : 0;
    int last_i = static_cast<int>(std::min<LONG>(from.biWidth, to.biWidth - column));
    int last_j = static_cast<int>(std::min<LONG>(from.biHeight, to.biHeight - row));
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&from) + from.biSize);
    for (int j = first_j; j < last_j; ++j) {
        // Rows are stored bottom-up, so row j from the top is found at height - 1 - j, in the
        // picture and in current alike.
        const BYTE* source = picture.bits + (from.biHeight - 1 - j) * from_stride;
        BYTE* target = current.bits + (to.biHeight - 1 - (row + j)) * to_stride;
        for (int i = first_i; i < last_i; ++i) {
            const BYTE* pixel = source + i * bytes;
            bool transparent;
            if (bits == 8) {
                const RGBQUAD& colour = table[*pixel];
                transparent = IsKey(colour.rgbRed, colour.rgbGreen, colour.rgbBlue, key);
            } else {
                // 24-bit pixels are stored blue, green, red.
                transparent = IsKey(pixel[2], pixel[1], pixel[0], key);
            }
            if (transparent) continue;
            BYTE* out = target + (column + i) * bytes;
            for (int b = 0; b < bytes; ++b) out[b] = pixel[b];
        }
    }
}

HBITMAP ComposeMasked(HWND owner, HBITMAP current, HBITMAP picture, HPALETTE current_palette,
                      HPALETTE picture_palette, int column, int row, const KeyColour& key) {
    // Both are read at current's depth, which decides how pixels are compared and
    // written: the picture's bytes are never taken for another form than they have.
    WORD bits = BitCountOf(current);
    if (bits == 0 || BitCountOf(picture) == 0) return 0;
    HDC dc = GetDC(owner);
    HPALETTE old_palette = 0;
    DibCopy from, to;
    HBITMAP result = 0;
    if (picture_palette) {
        old_palette = SelectPalette(dc, picture_palette, FALSE);
        RealizePalette(dc);
    }
    BOOL read = ReadDibCopy(owner, dc, picture, bits, &from);
    if (current_palette) {
        HPALETTE previous = SelectPalette(dc, current_palette, FALSE);
        // With both palettes given, previous is the picture's palette; old_palette must keep the
        // one dc had at first.
        if (!picture_palette) old_palette = previous;
        RealizePalette(dc);
    }
    // If the first read failed the second is not tried, and to stays empty.
    if (read && ReadDibCopy(owner, dc, current, bits, &to)) {
        MaskPixels(DibPixels{to.header, to.pixels}, DibPixels{from.header, from.pixels}, column,
                   row, key);
        result = CreateDIBitmap(dc, to.header, CBM_INIT, to.pixels,
                                reinterpret_cast<BITMAPINFO*>(to.header), DIB_RGB_COLORS);
    }
    FreeDibCopy(&to);
    FreeDibCopy(&from);
    if (picture_palette || current_palette) SelectPalette(dc, old_palette, FALSE);
    ReleaseDC(owner, dc);
    return result;
}
