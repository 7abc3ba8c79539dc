// Window scroll bars: their place in the non-client area, their parts, their drawing,
// and the loop that turns clicks and drags into SB_ codes.
#pragma once

#include "platform/user/user_state.h"

namespace win::user::sb {

enum class Part { kNone, kArrowBack, kPageBack, kThumb, kPageForward, kArrowForward };

// The parts of one bar, in window coordinates. Arrows and thumb include the black lines
// they share with the shaft.
struct Geometry {
    RECT bar{};
    RECT back{};     // the arrow up or left
    RECT forward{};  // the arrow down or right
    RECT thumb{};    // empty when the bar is too short for one
    bool vertical = true;
    int shaft_start = 0;  // along the bar, window coordinates
    int shaft_length = 0;
};

// The bar's rectangle in window coordinates; false when the window does not show it.
bool BarRect(const Window& w, bool vertical, RECT* rect);
// The square where both bars meet; false unless both show.
bool CornerRect(const Window& w, RECT* rect);
Geometry Measure(const Window& w, bool vertical);
// The part under a point in window coordinates.
Part PartAt(const Geometry& g, POINT pt);

// Draws the window's bars (and the corner) onto a DC whose origin is the window's top-left.
void PaintBars(HDC dc, const Window& w);
// Draws one bar now, as it stands.
void Redraw(HWND window, bool vertical);

// WM_NCLBUTTONDOWN on a bar (through SC_VSCROLL, SC_HSCROLL): the press and its loop.
void Track(HWND window, bool vertical, POINT screen_point);

}  // namespace win::user::sb
