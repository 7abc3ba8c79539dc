/*
 * Rectangle helpers and a region kept as a list of rectangles that do not overlap. Rectangles are
 * half-open: right and bottom lie just outside, so neighbours can share an edge without sharing a
 * pixel. Subtract does the cutting, and Add is built on it, trimming a new rectangle against those
 * already held. Intersect and Subtract drop empty results, so an empty list means an empty region.
 */
#include "platform/user/region.h"

#include <algorithm>

namespace win::user {

bool RectEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

RECT RectIntersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that miss each other give crossed edges, such as left 20 and right 10; these
    // become plain zeros.
    if (RectEmpty(r)) return RECT{0, 0, 0, 0};
    return r;
}

// An empty operand is ignored, so Bounds can start from zeros without stretching its result to the
// origin.
RECT RectUnion(const RECT& a, const RECT& b) {
    if (RectEmpty(a)) return b;
    if (RectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT RectOffset(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool RectContains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT Region::Bounds() const {
    RECT b{0, 0, 0, 0};
    for (const RECT& r : rects_) b = RectUnion(b, r);
    return b;
}

// Adds the part of r that is not yet covered, so the rectangles stay disjoint.
void Region::Add(const RECT& r) {
    if (RectEmpty(r)) return;
    if (rects_.empty()) {
        rects_.push_back(r);
        return;
    }
    std::vector<RECT> pieces{r};
    for (const RECT& have : rects_) {
        std::vector<RECT> next;
        for (const RECT& p : pieces) {
            // This constructor calls Add on an empty region, which stores p at once, so the
            // recursion stops there.
            Region split(p);
            split.Subtract(have);
            next.insert(next.end(), split.rects_.begin(), split.rects_.end());
        }
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& other) {
    for (const RECT& r : other.rects_) Add(r);
}

void Region::Subtract(const RECT& cut) {
    if (RectEmpty(cut) || !Intersects(cut)) return;
    std::vector<RECT> out;
    out.reserve(rects_.size() + 4);
    for (const RECT& r : rects_) {
        RECT i = RectIntersect(r, cut);
        if (RectEmpty(i)) {
            out.push_back(r);
            continue;
        }
        // Up to four pieces: above, below, left and right of the cut.
        if (r.top < i.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
        // Cutting {3,3,6,6} from {0,0,10,10} leaves {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and
        // {6,3,10,6}. The side pieces span only the cut's height, so they don't overlap the
        // full-width ones.
        if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
        if (r.left < i.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
        if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
    }
    rects_.swap(out);
}

void Region::Subtract(const Region& other) {
    for (const RECT& r : other.rects_) Subtract(r);
}

void Region::Intersect(const RECT& clip) {
    // In place: each piece only shrinks or goes, in the same order.
    std::size_t kept = 0;
    // kept never runs ahead of the element being read, so no unread rectangle is overwritten.
    for (const RECT& r : rects_) {
        RECT i = RectIntersect(r, clip);
        if (!RectEmpty(i)) rects_[kept++] = i;
    }
    rects_.resize(kept);
}

void Region::Intersect(const Region& other) {
    std::vector<RECT> out;
    for (const RECT& a : rects_) {
        // Both lists are disjoint, so the pairwise overlaps are too and need no trimming.
        for (const RECT& b : other.rects_) {
            RECT i = RectIntersect(a, b);
            if (!RectEmpty(i)) out.push_back(i);
        }
    }
    rects_.swap(out);
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : rects_) r = RectOffset(r, dx, dy);
}

bool Region::Intersects(const RECT& r) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECT& have) { return !RectEmpty(RectIntersect(have, r)); });
}

bool Region::Contains(POINT p) const {
    return std::any_of(rects_.begin(), rects_.end(),
                       [&](const RECT& r) { return RectContains(r, p); });
}

}  // namespace win::user
