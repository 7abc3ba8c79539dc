// A region as a set of disjoint rectangles: update regions and visible regions.
#pragma once

#include <vector>

#include "win/types.h"

namespace win::user {

bool RectEmpty(const RECT& r);
RECT RectIntersect(const RECT& a, const RECT& b);
RECT RectUnion(const RECT& a, const RECT& b);
RECT RectOffset(const RECT& r, int dx, int dy);
bool RectContains(const RECT& r, POINT p);

class Region {
  public:
    Region() = default;
    explicit Region(const RECT& r) { Add(r); }

    bool Empty() const { return rects_.empty(); }
    const std::vector<RECT>& Rects() const { return rects_; }
    // The smallest rectangle holding the region; empty (0,0,0,0) when the region is.
    RECT Bounds() const;

    void Clear() { rects_.clear(); }
    void Add(const RECT& r);
    void Add(const Region& other);
    void Subtract(const RECT& r);
    void Subtract(const Region& other);
    void Intersect(const RECT& r);
    void Intersect(const Region& other);
    void Offset(int dx, int dy);
    bool Intersects(const RECT& r) const;
    bool Contains(POINT p) const;

  private:
    std::vector<RECT> rects_;
};

}  // namespace win::user
