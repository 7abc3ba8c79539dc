// A picture drawn onto CurrentPicture through a key colour: every pixel close to the key
// is left out, so that the key acts as transparency (MSK_BMP, MSK_MAG).
#pragma once

#include "win/windows.h"

// The key colour and how far from it a pixel may be and still count as the key. The
// fields are signed, as the play lists and scripts give them; colour bytes are 0..255.
struct KeyColour {
    short red = 0;
    short green = 0;
    short blue = 0;
    short tolerance = 0;
};

// A device-independent picture as ComposeMasked reads it: the header with its colour
// table (entries for 1, 4 and 8 bits), and bottom-up rows of the header's stride.
struct DibPixels {
    const BITMAPINFOHEADER* header = nullptr;
    BYTE* bits = nullptr;
};

// Writes every pixel of picture that is not the key into current, the picture's top-left
// corner at (column, row) counted from current's top; pixels outside current are not
// written. 8 bits: a written pixel takes the picture's index, its colour from the
// picture's table; 24 bits: the three bytes. Any other depth of current writes nothing.
// Both pictures must have current's bit count.
void MaskPixels(const DibPixels& current, const DibPixels& picture, int column, int row,
                const KeyColour& key);

// current with picture drawn onto it through the key, as a new device bitmap, or 0 when
// memory for the copies cannot be had (the owner asks to retry first) or a bitmap is not
// one. The caller keeps current's palette.
HBITMAP ComposeMasked(HWND owner, HBITMAP current, HBITMAP picture, HPALETTE current_palette,
                      HPALETTE picture_palette, int column, int row, const KeyColour& key);
