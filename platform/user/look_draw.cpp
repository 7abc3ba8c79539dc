// The pieces the look is drawn with.
#include "platform/user/look_draw.h"

#include "platform/user/nonclient.h"
#include "win/gdi.h"

namespace win::user::look {

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    // Callers may pass rectangles that have shrunk to nothing or turned inside out; they draw
    // nothing.
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FillSystem(HDC dc, const RECT& r, int colour_index) {
    Fill(dc, r, nc::SystemColour(colour_index));
}

void Outline(HDC dc, const RECT& r, COLORREF colour) {
    // Fill's own test is not enough here: with r of no width, the left strip would still be one
    // pixel wide and get drawn.
    if (r.right <= r.left || r.bottom <= r.top) return;
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, colour);
    // Right and bottom lie just outside a RECT, hence the - 1: for {0, 0, 10, 5} the last row is 4
    // and the last column 9.
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, colour);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, colour);
}

void Button(HDC dc, const RECT& r, bool pressed) {
    FillSystem(dc, r, COLOR_BTNFACE);
    COLORREF light = nc::SystemColour(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = nc::SystemColour(COLOR_BTNSHADOW);
    if (pressed) {
        Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, shadow);
        Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, shadow);
        return;
    }
    // Both sides must reach 12 pixels: 12 x 12 gets the double shadow, 20 x 11 the single one.
    int depth = (r.right - r.left >= 12 && r.bottom - r.top >= 12) ? 2 : 1;
    // The highlight stops one pixel short, leaving the top right and bottom left corners to the
    // shadow.
    Fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, light);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, light);
    for (int i = 0; i < depth; ++i) {
        // Each further line moves in by one pixel at both ends, so the double shadow meets the
        // highlight in a slant.
        Fill(dc, RECT{r.left + i, r.bottom - 1 - i, r.right - i, r.bottom - i}, shadow);
        Fill(dc, RECT{r.right - 1 - i, r.top + i, r.right - i, r.bottom - i}, shadow);
    }
}

void Triangle(HDC dc, int cx, int cy, int size, Direction direction, COLORREF colour) {
    // Row i (from the tip) is 2i + 1 pixels wide; the middle row of the depth sits on cy.
    int tip_offset = (size - 1) / 2;
    // With size 4 the tip offset is 1: kUp fills rows cy - 1 to cy + 2 with widths 1, 3, 5 and 7,
    // while kDown runs from cy + 1 up to cy - 2. An even size thus has its extra row on the side
    // of the base.
    for (int i = 0; i < size; ++i) {
        switch (direction) {
            case Direction::kUp: {
                int y = cy - tip_offset + i;
                Fill(dc, RECT{cx - i, y, cx + i + 1, y + 1}, colour);
                break;
            }
            case Direction::kDown: {
                int y = cy + tip_offset - i;
                Fill(dc, RECT{cx - i, y, cx + i + 1, y + 1}, colour);
                break;
            }
            case Direction::kLeft: {
                int x = cx - tip_offset + i;
                Fill(dc, RECT{x, cy - i, x + 1, cy + i + 1}, colour);
                break;
            }
            case Direction::kRight: {
                int x = cx + tip_offset - i;
                Fill(dc, RECT{x, cy - i, x + 1, cy + i + 1}, colour);
                break;
            }
        }
    }
}

}  // namespace win::user::look
