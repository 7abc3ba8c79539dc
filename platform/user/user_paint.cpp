// Painting: update regions, WM_PAINT and WM_ERASEBKGND, window DCs and their visible
// regions. Windows draw straight onto the screen, each clipped to the part of it that
// shows: that is how the screen is composed from the desktop and the windows over it.
#include <algorithm>

#include "platform/user/user_backend.h"
#include "platform/user/user_dc.h"
#include "platform/user/user_state.h"

namespace win::user {

namespace {

// Subtracts the visible siblings above `w` (in its parent's list) from r.
void ClipSiblingsAbove(const Window& w, Region& r) {
    Window* p = GetWindowObject(w.parent);
    if (!p) return;
    // The siblings' rectangles are in the parent's client coordinates.
    RECT origin = ScreenClientRect(*p);
    for (HWND s : p->children) {
        if (s == w.handle) break;
        Window* sw = GetWindowObject(s);
        if (sw && (sw->style & WS_VISIBLE)) {
            r.Subtract(RectOffset(sw->rect, origin.left, origin.top));
        }
    }
}

void ClipChildren(const Window& w, Region& r) {
    if (w.style & WS_MINIMIZE) return;
    for (HWND c : w.children) {
        Window* cw = GetWindowObject(c);
        if (cw && (cw->style & WS_VISIBLE)) r.Subtract(ScreenWindowRect(*cw));
    }
}

// Adds screen region r (already limited to what shows of w) to w's update region.
void AddUpdate(Window& w, const Region& screen_part, bool erase) {
    RECT client = ScreenClientRect(w);
    Region inside = screen_part;
    inside.Intersect(client);
    if (!inside.Empty()) {
        inside.Offset(-client.left, -client.top);
        w.update.Add(inside);
        if (erase) w.erase = true;
    }
    Region frame = screen_part;
    frame.Subtract(client);
    if (!frame.Empty()) w.frame = true;
}

void InvalidateTree(HWND h, const Region& screen_region) {
    Window* w = GetWindowObject(h);
    if (!w || !IsReallyVisible(*w)) return;
    Region part = VisibleRegion(*w, true);
    part.Intersect(screen_region);
    if (!part.Empty()) AddUpdate(*w, part, true);
    if (w->style & WS_MINIMIZE) return;
    if (!screen_region.Intersects(ScreenWindowRect(*w)) && w->handle != State().desktop) return;
    for (HWND c : std::vector<HWND>(w->children)) InvalidateTree(c, screen_region);
}

// Adds a client rectangle of w (and, without WS_CLIPCHILDREN, of the children under it).
void InvalidateClient(HWND h, const RECT& client_rect, bool erase) {
    Window* w = GetWindowObject(h);
    if (!w || !IsReallyVisible(*w)) return;
    RECT client = ScreenClientRect(*w);
    RECT screen = RectOffset(client_rect, client.left, client.top);
    screen = RectIntersect(screen, client);
    if (RectEmpty(screen)) return;
    Region part(screen);
    AddUpdate(*w, part, erase);
    if ((w->style & WS_CLIPCHILDREN) || (w->style & WS_MINIMIZE)) return;
    for (HWND c : std::vector<HWND>(w->children)) {
        Window* cw = GetWindowObject(c);
        if (!cw || !IsReallyVisible(*cw)) continue;
        RECT cr = ScreenClientRect(*cw);
        RECT piece = RectIntersect(screen, cr);
        if (!RectEmpty(piece)) InvalidateClient(c, RectOffset(piece, -cr.left, -cr.top), erase);
        RECT wr = ScreenWindowRect(*cw);
        if (!RectEmpty(RectIntersect(screen, wr)) && RectEmpty(RectIntersect(piece, wr))) {
            cw->frame = true;
        }
    }
}

// The visible part of w's update region, in screen coordinates. A child that has
// painted itself since (nothing of it waits to be painted) is left out even without
// WS_CLIPCHILDREN: painting the parent over it would leave it blank, with no paint to come.
Region ScreenUpdate(const Window& w) {
    RECT client = ScreenClientRect(w);
    Region r = w.update;
    r.Offset(client.left, client.top);
    r.Intersect(VisibleRegion(w, false));
    if (!(w.style & WS_CLIPCHILDREN) && !(w.style & WS_MINIMIZE)) {
        for (HWND c : w.children) {
            const Window* cw = GetWindowObject(c);
            if (cw && IsReallyVisible(*cw) && cw->update.Empty() && !cw->frame) {
                r.Subtract(ScreenWindowRect(*cw));
            }
        }
    }
    return r;
}

void EraseOne(HWND h) {
    Window* w = GetWindowObject(h);
    if (!w || !IsReallyVisible(*w)) return;
    if (w->frame) {
        w->frame = false;
        Send(h, WM_NCPAINT, 1, 0);
        w = GetWindowObject(h);
        if (!w) return;
    }
    if (w->erase && !w->update.Empty()) {
        RECT client = ScreenClientRect(*w);
        HDC dc = AcquireDc(h, POINT{client.left, client.top}, ScreenUpdate(*w));
        bool icon = (w->style & WS_MINIMIZE) && w->cls->icon;
        LRESULT erased = Send(h, icon ? WM_ICONERASEBKGND : WM_ERASEBKGND, dc, 0);
        ReleaseWindowDc(dc);
        w = GetWindowObject(h);
        if (w) {
            w->erase = false;
            w->erase_refused = !erased;
        }
    }
}

}  // namespace

Region VisibleRegion(const Window& w, bool whole_window, bool clip_children) {
    Region r;
    if (!IsReallyVisible(w)) return r;
    r.Add(whole_window ? ScreenWindowRect(w) : ScreenClientRect(w));
    // Inside every ancestor's client area, under the siblings above (always for
    // top-level windows; for children with WS_CLIPSIBLINGS).
    const Window* x = &w;
    while (x && x->parent) {
        Window* p = GetWindowObject(x->parent);
        if (!p) break;
        if (IsTopLevel(*x) || (x->style & WS_CLIPSIBLINGS)) ClipSiblingsAbove(*x, r);
        r.Intersect(ScreenClientRect(*p));
        x = p;
    }
    if (clip_children && ((w.style & WS_CLIPCHILDREN) || w.handle == State().desktop)) {
        ClipChildren(w, r);
    }
    return r;
}

void InvalidateWindowTree(HWND h, const Region& screen_region) {
    if (!screen_region.Empty()) InvalidateTree(h, screen_region);
}

void InvalidateScreen(const Region& screen_region) {
    if (screen_region.Empty()) return;
    InvalidateTree(State().desktop, screen_region);
}

void EraseNow(HWND root) {
    Window* w = GetWindowObject(root);
    if (!w || !IsReallyVisible(*w)) return;
    EraseOne(root);
    w = GetWindowObject(root);
    if (!w || (w->style & WS_MINIMIZE)) return;
    for (HWND c : std::vector<HWND>(w->children)) EraseNow(c);
}

void ForgetWindowPaint(HWND h) {
    if (Window* w = GetWindowObject(h)) {
        w->update.Clear();
        w->erase = w->frame = w->erase_refused = false;
    }
}

}  // namespace win::user

using namespace win::user;

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    Window* w = GetWindowObject(window);
    if (!w || !paint) return 0;
    *paint = PAINTSTRUCT{};
    if (w->frame) {
        w->frame = false;
        Send(window, WM_NCPAINT, 1, 0);
        w = GetWindowObject(window);
        if (!w) return 0;
    }
    RECT client = ScreenClientRect(*w);
    Region clip = ScreenUpdate(*w);
    HDC dc = AcquireDc(window, POINT{client.left, client.top}, clip);
    RECT bounds = w->update.Bounds();
    RECT size{0, 0, client.right - client.left, client.bottom - client.top};
    paint->rcPaint = RectIntersect(bounds, size);
    bool erase = w->erase;
    paint->fErase = w->erase_refused ? TRUE : FALSE;
    w->update.Clear();
    w->erase = false;
    w->erase_refused = false;
    w->painting = true;
    paint->hdc = dc;
    if (erase) {
        bool icon = (w->style & WS_MINIMIZE) && w->cls->icon;
        paint->fErase =
            Send(window, icon ? WM_ICONERASEBKGND : WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    }
    return dc;
}

void EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (Window* w = GetWindowObject(window)) w->painting = false;
    if (paint) ReleaseWindowDc(paint->hdc);
}

HDC GetDC(HWND window) {
    UserState& s = State();
    if (!window) window = s.desktop;
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    RECT client = ScreenClientRect(*w);
    return AcquireDc(window, POINT{client.left, client.top}, VisibleRegion(*w, false));
}

HDC GetWindowDC(HWND window) {
    UserState& s = State();
    if (!window) window = s.desktop;
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    RECT r = ScreenWindowRect(*w);
    return AcquireDc(window, POINT{r.left, r.top}, VisibleRegion(*w, true));
}

int ReleaseDC(HWND window, HDC dc) {
    (void)window;
    return ReleaseWindowDc(dc) ? 1 : 0;
}

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    UserState& s = State();
    if (!window) {
        // No window: the whole screen, every window on it.
        InvalidateScreen(Region(RECT{0, 0, s.screen_width, s.screen_height}));
        return;
    }
    Window* w = GetWindowObject(window);
    if (!w) return;
    RECT r = rect ? *rect
                  : RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    InvalidateClient(window, r, erase != FALSE);
}

void ValidateRect(HWND window, const RECT* rect) {
    Window* w = GetWindowObject(window);
    if (!w) return;
    if (!rect) {
        w->update.Clear();
        w->erase = w->erase_refused = false;
        return;
    }
    w->update.Subtract(*rect);
    if (w->update.Empty()) w->erase = w->erase_refused = false;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    Window* w = GetWindowObject(window);
    if (!w) return FALSE;
    RECT b = w->update.Bounds();
    if (rect) *rect = b;
    if (erase && w->erase && !w->update.Empty()) EraseNow(window);
    return !RectEmpty(b);
}

void UpdateWindow(HWND window) {
    Window* w = GetWindowObject(window);
    if (!w || !IsReallyVisible(*w)) return;
    if (w->frame && w->update.Empty()) {
        w->frame = false;
        Send(window, WM_NCPAINT, 1, 0);
        return;
    }
    if (w->update.Empty()) return;
    bool icon = (w->style & WS_MINIMIZE) && w->cls->icon;
    Send(window, icon ? WM_PAINTICON : WM_PAINT, icon ? 1 : 0, 0);
}

void ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
    Window* w = GetWindowObject(window);
    if (!w || (dx == 0 && dy == 0)) return;
    RECT client = ScreenClientRect(*w);
    RECT size{0, 0, client.right - client.left, client.bottom - client.top};
    RECT area = scroll ? RectIntersect(*scroll, size) : size;
    RECT limit = clip ? RectIntersect(*clip, size) : size;
    RECT area_s = RectOffset(area, client.left, client.top);
    RECT limit_s = RectOffset(limit, client.left, client.top);

    // Pixels that show both where they are and where they go are moved; the rest of
    // the area becomes invalid.
    Region visible = VisibleRegion(*w, false);
    Region source = visible;
    source.Intersect(area_s);
    Region moved = source;
    moved.Offset(dx, dy);
    moved.Intersect(visible);
    moved.Intersect(area_s);
    moved.Intersect(limit_s);
    // Pixels still waiting to be painted are not worth moving.
    Region pending = w->update;
    pending.Offset(client.left + dx, client.top + dy);
    moved.Subtract(pending);
    MoveScreenPixels(moved, dx, dy);

    // The update region moves with the picture.
    Region old_update = w->update;
    Region inside = old_update;
    inside.Intersect(area);
    old_update.Subtract(area);
    inside.Offset(dx, dy);
    inside.Intersect(area);
    old_update.Add(inside);
    w->update = old_update;

    Region exposed(RectIntersect(area_s, limit_s));
    exposed.Subtract(moved);
    exposed.Offset(-client.left, -client.top);
    for (const RECT& r : exposed.Rects()) InvalidateClient(window, r, true);

    if (!scroll) {
        // Children move with the whole client area.
        for (HWND c : std::vector<HWND>(w->children)) {
            Window* cw = GetWindowObject(c);
            if (!cw) continue;
            cw->rect = RectOffset(cw->rect, dx, dy);
            cw->normal_rect = RectOffset(cw->normal_rect, dx, dy);
            InvalidateRect(c, nullptr, TRUE);
            cw->frame = true;
        }
    }
}
