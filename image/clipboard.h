// The current picture onto the clipboard.
#pragma once

#include "win/windows.h"

// Puts a copy of the bitmap (CF_BITMAP) on the clipboard, after a copy of the palette
// (CF_PALETTE) when the bitmap has fewer than 24 bits per pixel. Nothing is copied
// without a palette (pictures above 8 bits have none). Returns CloseClipboard's
// result, or 0 when nothing was copied.
// A new palette with the palette's entries, or 0 when the memory cannot be had.
HPALETTE CopyPalette(HWND owner, HPALETTE palette);
BOOL CopyPictureToClipboard(HWND owner, HBITMAP bitmap, HPALETTE palette);
