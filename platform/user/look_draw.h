// The pieces the look is drawn with: solid rectangles, one-pixel outlines, raised and
// pressed 3-D buttons and the triangles of arrow glyphs, all in exact pixels.
#pragma once

#include "win/types.h"

namespace win::user::look {

void Fill(HDC dc, const RECT& r, COLORREF colour);
void FillSystem(HDC dc, const RECT& r, int colour_index);
// A one-pixel line along each edge of r, inside it.
void Outline(HDC dc, const RECT& r, COLORREF colour);
// A push button face filling r: highlight at the top and left, shadow at the bottom and
// right (two pixels when there is room), or sunken with a one-pixel shadow when pressed.
void Button(HDC dc, const RECT& r, bool pressed);
enum class Direction { kUp, kDown, kLeft, kRight };
// A solid triangle pointing in the direction, `size` rows deep (its base 2 x size - 1
// wide), centred on (cx, cy).
void Triangle(HDC dc, int cx, int cy, int size, Direction direction, COLORREF colour);

}  // namespace win::user::look
