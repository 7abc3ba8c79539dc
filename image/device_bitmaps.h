// Copies of device bitmaps, and the picture's palette realised again when another
// window has changed the system palette.
#pragma once

#include "win/windows.h"

// A new device bitmap of the same size and contents, made through a device-independent
// copy drawn with the palette (0 for none), or 0 when the memory cannot be had (the
// owner is asked to retry first) or the bitmap is not one.
HBITMAP DuplicateBitmap(HWND owner, HBITMAP bitmap, HPALETTE palette);
// WM_PALETTECHANGED: unless the receiving window made the change or there is no
// palette, realises the palette in ViewWindow and recolours what it shows. Returns 1.
int RealizeOnPaletteChange(HWND receiving, HWND changer, HPALETTE palette);
