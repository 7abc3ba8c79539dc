// Reading a BMP file, or a CS file (the maker's compressed bitmap), into a device
// bitmap and a logical palette. Every failure is shown to the user at once.
#pragma once

#include "win/windows.h"

// Room for a 40-byte header and 256 colour entries.
inline constexpr WORD kHeaderBlockBytes = 1064;

// From this many pixel bytes an LZSS picture is decoded on a thread of its own while the
// reading thread hands the finished rows to the bitmap.
inline constexpr DWORD kDecodeAsideBytes = 1u << 20;

// Reads directory + name (the directory ends in a backslash). The palette variable's
// old palette is deleted and the new one (0 above 8 bits per pixel) stored once the
// colour table is read. x and y receive a CS file's placement point (0 for BMP). The
// header block (header and colour table as a 40-byte header, header_bytes as read) and
// the pixel block (pixel_bytes) are the caller's to free, whatever the result; blocks
// they hold on entry are freed first. Returns the device bitmap, or 0.
HBITMAP ReadBitmapFile(HWND owner, LPCSTR directory, LPCSTR name, HPALETTE* palette, int* x, int* y,
                       HGLOBAL* header_block, WORD* header_bytes, HGLOBAL* pixel_block,
                       DWORD* pixel_bytes);
