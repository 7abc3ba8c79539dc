// Lines, rectangles, polygons, pixels and cursor/icon pictures.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi/state.h"

namespace win::gdi {

namespace {

// The ternary operation that applies a binary pen operation to the pattern.
DWORD Rop2ToRop3(int rop2) {
    // R2 codes run from 1 to 16, so rop2 - 1 is a four-entry truth table whose bit (pen << 1 |
    // destination) gives the result. The loop spreads it over the eight entries of a ternary table
    // indexed by pattern, source and destination. The source bit is ignored, so each answer
    // appears twice. R2_COPYPEN is 13: the table is 12, binary 1100, true wherever the pattern is
    // 1, and the index becomes 0xF0 as in PATCOPY.
    int table = rop2 - 1;
    unsigned index = 0;
    for (int bit = 0; bit < 8; ++bit) {
        int p = (bit >> 2) & 1, d = bit & 1;
        if ((table >> (p << 1 | d)) & 1) index |= 1u << bit;
    }
    // Only the operation index in bits 16 to 23 is filled in; the low word stays 0, so the result
    // does not equal named constants such as PATCOPY.
    return static_cast<DWORD>(index) << 16;
}

// All 64 pixels of the 8 x 8 pattern get the same three bytes, so the pattern's alignment on the
// surface makes no difference.
Pattern SolidPattern(COLORREF colour) {
    Pattern p;
    std::uint8_t bgr[3];
    ColourToBgr(colour, bgr);
    for (int i = 0; i < 64; ++i) std::memcpy(&p[i * 3], bgr, 3);
    return p;
}

// Fills r (context coordinates) with a pattern, clipped.
void FillPattern(const Target& t, RECT r, const Pattern& pattern, DWORD rop) {
    // The clip rectangles are in surface coordinates, so the origin is added before intersecting.
    // Each clip rectangle is painted on its own, so an operation that reads the destination relies
    // on them not overlapping.
    RECT device{r.left + t.origin.x, r.top + t.origin.y, r.right + t.origin.x,
                r.bottom + t.origin.y};
    for (const RECT& c : t.clip) {
        RECT i = Intersect(device, c);
        if (!IsEmpty(i)) RopRect(t, i, nullptr, 0, 0, &pattern, rop);
    }
}

// The selected pen reduced to what drawing needs. The defaults describe an invisible pen, which
// InkOf returns when there is no pen or a PS_NULL one; callers must test visible before using the
// rest.
struct PenInk {
    bool visible = false;
    int width = 1;
    std::uint8_t bgr[3] = {0, 0, 0};
    COLORREF colour = 0;
    int rop2 = R2_COPYPEN;
};

PenInk InkOf(const Target& t) {
    PenInk ink;
    const PenObject* pen = GetSelected<PenObject>(t.dc->state.pen);
    if (!pen || pen->style == PS_NULL) return ink;
    ink.visible = true;
    // A pen width of 0 or less draws as one pixel, so the width is at least 1 wherever ink is
    // used.
    ink.width = std::max(pen->width, 1);
    ink.colour = ResolveColour(t.dc, pen->colour);
    ColourToBgr(ink.colour, ink.bgr);
    ink.rop2 = t.dc->state.rop2;
    return ink;
}

void Plot(const Target& t, const PenInk& ink, int x, int y) {
    if (ink.width == 1) {
        PlotPen(t, x + t.origin.x, y + t.origin.y, ink.bgr, ink.rop2);
        return;
    }
    // A wide pen stamps a width x width square around the point. Width 3 at x = 10 covers 9 to 11;
    // an even width leans left and up, so width 4 covers 8 to 11.
    int half = ink.width / 2;
    FillPattern(t, RECT{x - half, y - half, x - half + ink.width, y - half + ink.width},
                SolidPattern(ink.colour), Rop2ToRop3(ink.rop2));
}

// Bresenham from (x0, y0) towards (x1, y1), the end point left out.
void DrawLine(const Target& t, const PenInk& ink, int x0, int y0, int x1, int y1) {
    // Leaving out the end point lets joined segments share a corner without plotting it twice,
    // which matters for XOR pens. A line of zero length therefore draws nothing.
    if (!ink.visible) return;
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        Plot(t, ink, x, y);
        // Both tests use the error from before the step, so one pass may move in x and y together.
        // From (0, 0) to (3, 1) err starts at 2 and the pixels are (0, 0), (1, 0) and (2, 1).
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

// Fills the inside of a polygon: a pixel is inside when its top-left corner is (left
// and top edges count, right and bottom ones do not).
void FillPolygon(const Target& t, const POINT* points, int count, const Pattern& pattern, DWORD rop,
                 bool winding) {
    // Reads points[0] unconditionally, so count must be at least 1. If all points share one y, top
    // equals bottom and no row is filled.
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    // Where an edge meets the current row, kept as an exact fraction so that rounding cannot
    // change the order of crossings. dir is 1 for an edge going down in the order of the points
    // and -1 for one going up.
    struct Crossing {
        long long num;  // x = num / den, den > 0
        long long den;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int y = top; y < bottom; ++y) {
        xs.clear();
        for (int i = 0; i < count; ++i) {
            POINT a = points[i], b = points[(i + 1) % count];
            if (a.y == b.y) continue;
            int dir = a.y < b.y ? 1 : -1;
            if (a.y > b.y) std::swap(a, b);
            // The lower end of an edge is excluded, so a corner where one edge ends and the next
            // continues downwards counts once. Counting it twice would flip inside and outside for
            // the rest of the row.
            if (y < a.y || y >= b.y) continue;
            long long den = b.y - a.y;
            // For the edge (0, 0) to (3, 2) at y = 1, den is 2 and num is 3, so x is 1.5. The
            // products are formed in long long before they are added.
            long long num =
                static_cast<long long>(a.x) * den + static_cast<long long>(y - a.y) * (b.x - a.x);
            xs.push_back({num, den, dir});
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) {
            // Cross-multiplying compares the fractions without dividing; it keeps the order only
            // because both denominators are positive.
            return a.num * b.den < b.num * a.den;
        });
        // Rounds up for either sign: 3/2 gives 2 and -3/2 gives -1, since integer division drops
        // the fraction towards zero.
        auto ceil_div = [](long long n, long long d) {
            return n >= 0 ? (n + d - 1) / d : -((-n) / d);
        };
        int wind = 0;
        for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
            wind += xs[k].dir;
            // For two nested squares drawn in the same direction, a middle row has dir 1, 1, -1,
            // -1. The winding sums are 1, 2, 1, so everything is filled, while the alternate rule
            // takes spans 0 and 2 and leaves the hole.
            bool inside = winding ? wind != 0 : (k % 2 == 0);
            if (!inside) continue;
            int from = static_cast<int>(ceil_div(xs[k].num, xs[k].den));
            int to = static_cast<int>(ceil_div(xs[k + 1].num, xs[k + 1].den));
            // The end of one span is rounded exactly like the start of the next, so neighbouring
            // spans neither overlap nor leave a gap. Spans that contain no pixel corner are
            // dropped.
            if (from < to) FillPattern(t, RECT{from, y, to, y + 1}, pattern, rop);
        }
    }
}

}  // namespace

}  // namespace win::gdi

using namespace win::gdi;

DWORD MoveTo(HDC hdc, int x, int y) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return 0;
    POINT old = std::exchange(dc->state.position, POINT{x, y});
    // Each coordinate keeps only its low 16 bits here, while the stored position stays whole: an
    // old position of (-1, 2) returns 0x0002FFFF. A return of 0 means either a bad context or an
    // old position of (0, 0).
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

DWORD GetCurrentPosition(HDC hdc) {
    DcObject* dc = Get<DcObject>(hdc);
    if (!dc) return 0;
    POINT p = dc->state.position;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

BOOL LineTo(HDC hdc, int x, int y) {
    Target t;
    if (!MakeTarget(hdc, &t)) return FALSE;
    POINT from = t.dc->state.position;
    DrawLine(t, InkOf(t), from.x, from.y, x, y);
    // The position moves even when the pen is invisible and DrawLine drew nothing.
    t.dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    Target t;
    if (!MakeTarget(hdc, &t) || !points || count < 2) return FALSE;
    // The points stand alone: the current position is neither used nor changed. The very last
    // point is not plotted, as DrawLine leaves out end points.
    PenInk ink = InkOf(t);
    for (int i = 0; i + 1 < count; ++i) {
        DrawLine(t, ink, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    }
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    Target t;
    if (!MakeTarget(hdc, &t) || !points || count < 2) return FALSE;
    Pattern pattern;
    // The inside goes first so that the outline lies on top of it. Without a brush pattern only
    // the outline is drawn.
    if (BrushPattern(t.dc, t.dc->state.brush, &pattern)) {
        FillPolygon(t, points, count, pattern, Rop2ToRop3(t.dc->state.rop2),
                    t.dc->state.poly_fill == WINDING);
    }
    PenInk ink = InkOf(t);
    for (int i = 0; i < count; ++i) {
        const POINT& a = points[i];
        // The modulo joins the last point back to the first, so callers need not repeat it.
        const POINT& b = points[(i + 1) % count];
        DrawLine(t, ink, a.x, a.y, b.x, b.y);
    }
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    Target t;
    if (!MakeTarget(hdc, &t)) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    PenInk ink = InkOf(t);
    DWORD rop = Rop2ToRop3(t.dc->state.rop2);
    // The inside is the same with or without a pen: right and bottom edges left out.
    int inset = ink.visible ? ink.width : 0;
    Pattern pattern;
    if (BrushPattern(t.dc, t.dc->state.brush, &pattern)) {
        // For a rectangle from 0 to 10, a pen of width 2 leaves 2 to 8 for the brush. A pen too
        // wide for the rectangle turns these bounds around, and the empty test skips the fill.
        RECT inside = ink.visible ? RECT{left + inset, top + inset, right - inset, bottom - inset}
                                  : RECT{left, top, right - 1, bottom - 1};
        if (!IsEmpty(inside)) FillPattern(t, inside, pattern, rop);
    }
    if (ink.visible && right > left && bottom > top) {
        // Wide pens grow inwards, so the rectangle keeps its outer size.
        Pattern pen = SolidPattern(ink.colour);
        int w = std::min({ink.width, (right - left + 1) / 2, (bottom - top + 1) / 2});
        FillPattern(t, RECT{left, top, right, top + w}, pen, rop);
        // The bottom strip must not repaint rows of the top one, or an XOR pen would undo itself.
        // With height 5 and w 3, the top strip takes rows 0 to 2 and the second branch only rows 3
        // and 4.
        if (bottom - w > top + w) {
            FillPattern(t, RECT{left, bottom - w, right, bottom}, pen, rop);
        } else if (bottom - top > w) {
            FillPattern(t, RECT{left, top + w, right, bottom}, pen, rop);
        }
        FillPattern(t, RECT{left, top + w, left + w, bottom - w}, pen, rop);
        if (right - w > left + w)
            FillPattern(t, RECT{right - w, top + w, right, bottom - w}, pen, rop);
    }
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Target t;
    if (!MakeTarget(hdc, &t) || !rect) return FALSE;
    if (IsEmpty(*rect)) return TRUE;
    // Uses the brush passed in and plain PATCOPY, so the context's selected brush and rop2 play no
    // part.
    FillWithBrush(t, *rect, brush, PATCOPY);
    return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Target t;
    if (!MakeTarget(hdc, &t) || !rect) return FALSE;
    const RECT& r = *rect;
    if (IsEmpty(r)) return TRUE;
    FillWithBrush(t, RECT{r.left, r.top, r.right, r.top + 1}, brush, PATCOPY);
    if (r.bottom - 1 > r.top) {
        FillWithBrush(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush, PATCOPY);
    }
    // The sides leave out the top and bottom rows, which are already painted. A 4 x 3 frame is 4 +
    // 4 + 1 + 1 = 10 pixels.
    FillWithBrush(t, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush, PATCOPY);
    if (r.right - 1 > r.left) {
        FillWithBrush(t, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush, PATCOPY);
    }
    return TRUE;
}

void InvertRect(HDC hdc, const RECT* rect) {
    Target t;
    if (!MakeTarget(hdc, &t) || !rect || IsEmpty(*rect)) return;
    // DSTINVERT depends on the destination alone, so no brush is needed, and inverting the same
    // area twice restores it.
    FillWithBrush(t, *rect, 0, DSTINVERT);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    Target t;
    if (!MakeTarget(hdc, &t)) return CLR_INVALID;
    COLORREF c = ResolveColour(t.dc, colour);
    int sx = x + t.origin.x, sy = y + t.origin.y;
    for (const RECT& r : t.clip) {
        // Stops at the first clip rectangle that holds the point. The result is the resolved
        // colour, not the one asked for, or CLR_INVALID when the point is clipped away.
        if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom) {
            t.surface->SetPixel(sx, sy, c);
            Touch(t, RECT{sx, sy, sx + 1, sy + 1});
            return c;
        }
    }
    return CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    Target t;
    if (!MakeTarget(hdc, &t)) return CLR_INVALID;
    int sx = x + t.origin.x, sy = y + t.origin.y;
    for (const RECT& r : t.clip) {
        // A pixel outside the clip reads as CLR_INVALID even where the surface has one.
        if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom) {
            return t.surface->Pixel(sx, sy);
        }
    }
    return CLR_INVALID;
}

namespace win::gdi {

namespace {

void DrawIconPart(Surface& s, const RECT& area, int x, int y, const IconPicture& p) {
    for (int sy = area.top; sy < area.bottom; ++sy) {
        std::uint8_t* row = s.Row(sy);
        for (int sx = area.left; sx < area.right; ++sx) {
            // (x, y) is the picture's unclipped corner, so a cut-off picture still reads the right
            // pixels: at x = -3, surface column 0 takes picture column 3. The area must lie within
            // both the picture and the surface, as nothing is checked here.
            std::size_t i = static_cast<std::size_t>(sy - y) * p.width + (sx - x);
            std::uint8_t keep = p.mask[i] ? 0xFF : 0x00;
            std::uint8_t bgr[3];
            ColourToBgr(p.colour[i], bgr);
            std::uint8_t* d = row + static_cast<std::size_t>(sx) * 3;
            for (int b = 0; b < 3; ++b) d[b] = static_cast<std::uint8_t>((d[b] & keep) ^ bgr[b]);
        }
    }
}

bool PictureValid(const IconPicture& p) {
    // Negative sizes are raised to 0 before the unsigned multiplication, where they would become
    // huge counts.
    std::size_t n = static_cast<std::size_t>(std::max(p.width, 0)) * std::max(p.height, 0);
    return p.width > 0 && p.height > 0 && p.colour.size() >= n && p.mask.size() >= n;
}

}  // namespace

BOOL DrawIconPicture(HDC hdc, int x, int y, const IconPicture& picture) {
    Target t;
    if (!MakeTarget(hdc, &t) || !PictureValid(picture)) return FALSE;
    int sx = x + t.origin.x, sy = y + t.origin.y;
    RECT box{sx, sy, sx + picture.width, sy + picture.height};
    for (const RECT& c : t.clip) {
        RECT i = Intersect(box, c);
        if (IsEmpty(i)) continue;
        // Pixels written straight to the surface are reported with Touch for the same rectangle,
        // as SetPixel does. A valid picture that is wholly clipped still returns TRUE.
        DrawIconPart(*t.surface, i, sx, sy, picture);
        Touch(t, i);
    }
    return TRUE;
}

void DrawIconPicture(Surface& target, int x, int y, const IconPicture& picture) {
    if (!PictureValid(picture)) return;
    // There is no context here, so (x, y) are already surface coordinates and the surface's own
    // bounds are the only clip.
    RECT i = Intersect(RECT{x, y, x + picture.width, y + picture.height},
                       RECT{0, 0, target.width(), target.height()});
    if (!IsEmpty(i)) DrawIconPart(target, i, x, y, picture);
}

}  // namespace win::gdi
