// Copies of device bitmaps, and the picture's palette realised again when another
// window has changed the system palette.
#pragma once

#include "win/windows.h"

// A device bitmap read out as a device-independent picture into two movable blocks,
// both locked while the copy lives.
struct DibCopy {
    HGLOBAL header_block = 0;
    HGLOBAL pixel_block = 0;
    BITMAPINFOHEADER* header = nullptr;  // with room for 256 colour entries
    BYTE* pixels = nullptr;
};
// Reads the bitmap at the bit count (16 is read as 24) through the palette selected in
// dc. FALSE, with nothing held, when the bitmap is not one, its pixels do not fit in 32
// bits, or the memory cannot be had (the owner is asked to retry first).
BOOL ReadDibCopy(HWND owner, HDC dc, HBITMAP bitmap, WORD bit_count, DibCopy* copy);
// Frees both blocks; the copy becomes empty.
void FreeDibCopy(DibCopy* copy);
// The bitmap's own bit count (16 taken as 24), 0 when it is not a bitmap.
WORD BitCountOf(HBITMAP bitmap);

// A new device bitmap of the same size and contents, made through a device-independent
// copy drawn with the palette (0 for none), or 0 when the memory cannot be had (the
// owner is asked to retry first) or the bitmap is not one.
HBITMAP DuplicateBitmap(HWND owner, HBITMAP bitmap, HPALETTE palette);
// A bitmap selected, with its palette (0 for none), into a memory context made
// compatible with dc, the palette selected and realised in dc too; the destructor puts
// back what both had and deletes the memory context.
class BitmapSource {
  public:
    BitmapSource(HDC dc, HBITMAP bitmap, HPALETTE palette);
    ~BitmapSource();
    BitmapSource(const BitmapSource&) = delete;
    BitmapSource& operator=(const BitmapSource&) = delete;
    HDC memory() const { return memory_; }

  private:
    HDC dc_;
    HPALETTE palette_;
    HPALETTE old_palette_ = 0;
    HDC memory_ = 0;
    HGDIOBJ old_bitmap_ = 0;
};

// WM_PALETTECHANGED: unless the receiving window made the change or there is no
// palette, realises the palette in ViewWindow and recolours what it shows. Returns 1.
int RealizeOnPaletteChange(HWND receiving, HWND changer, HPALETTE palette);
