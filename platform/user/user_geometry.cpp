// Geometry and state of windows: SetWindowPos and what it sends, showing, minimising
// and maximising, coordinates, and finding the window at a point.
#include <algorithm>

#include "platform/user/nonclient.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_state.h"

namespace win::user {

namespace {

// Internal SetWindowPos flags, for WM_WINDOWPOSCHANGED's default handling.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;
// PlaceWindow masks the flags with this both on entry and after WM_WINDOWPOSCHANGING, and sets the
// two internal bits only later. 0x0800 and 0x1000 lie outside 0x03FF, so neither a caller nor a
// handler can pass them in.
constexpr UINT kPublicFlags = 0x03FF;

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// Follows the owner chain upwards, so indirect ownership counts: with C owned by B and B by A,
// OwnedBy(C, A) is true. The walk ends at a window without an owner, so the chain must not form a
// ring.
bool OwnedBy(HWND h, HWND owner) {
    for (Window* w = GetWindowObject(h); w && w->owner; w = GetWindowObject(w->owner)) {
        if (w->owner == owner) return true;
    }
    return false;
}

// Moves the window within its parent's children, which run from the topmost at the front to the
// lowest at the back. The handle is erased before it is inserted, so it stays listed once.
void Relink(Window& w, HWND after) {
    Window* p = GetWindowObject(w.parent);
    if (!p) return;
    auto& list = p->children;
    std::erase(list, w.handle);
    if (after == HWND_BOTTOM) {
        list.push_back(w.handle);
    } else {
        auto it = std::find(list.begin(), list.end(), after);
        // An after that is no sibling goes to the top, and so does the window's own handle, which
        // has just been erased from the list.
        if (after == HWND_TOP || it == list.end()) {
            list.insert(list.begin(), w.handle);
        } else {
            list.insert(it + 1, w.handle);
        }
    }
    if (!IsTopLevel(w)) return;
    // Owned windows stay above their owner, in their own order.
    std::vector<HWND> owned;
    for (HWND h : list) {
        if (OwnedBy(h, w.handle)) owned.push_back(h);
    }
    if (owned.empty()) return;
    // With D and E owned by A, the list [A, D, X, E] shrinks to [A, X] here and ends as [D, E, A,
    // X].
    std::erase_if(list, [&](HWND h) { return OwnedBy(h, w.handle); });
    list.insert(std::find(list.begin(), list.end(), w.handle), owned.begin(), owned.end());
}

// The first free place for an icon on the desktop.
POINT FreeIconPlace(HWND h) {
    UserState& s = State();
    // A slot counts as taken when another icon's icon_pos matches it exactly; the window's own
    // place is ignored. The search gives up after slot 1000 and returns 1001 even if it is taken,
    // so the loop ends on a crowded desktop.
    for (int slot = 0;; ++slot) {
        POINT p = nc::IconSlot(slot);
        bool taken = false;
        for (HWND top : GetWindowObject(s.desktop)->children) {
            Window* t = GetWindowObject(top);
            if (top != h && t && (t->style & WS_MINIMIZE) && t->icon_pos && t->icon_pos->x == p.x &&
                t->icon_pos->y == p.y) {
                taken = true;
            }
        }
        if (!taken || slot > 1000) return p;
    }
}

// A window about to open from its icon gives the desktop back the place of its title.
void LeaveIcon(const Window& w) {
    // Has to run before WS_MINIMIZE is cleared, because this test needs the bit. PlaceWindow runs
    // after the change and no longer counts the title as part of the old picture.
    if (IsTopLevel(w) && (w.style & WS_MINIMIZE) && IsReallyVisible(w)) {
        InvalidateScreen(Region(nc::IconTitleRect(w)));
    }
}

// Searches from the front, so the topmost window containing the point wins, and tries a window's
// children before the window itself. Returns 0 when nothing takes the point; *hit is written only
// when a window is returned.
HWND ChildAt(HWND parent, POINT pt, LRESULT* hit) {
    Window* p = GetWindowObject(parent);
    if (!p) return 0;
    bool top_level = parent == State().desktop;
    // The loop runs over a copy because WM_NCHITTEST calls window procedures, which may create,
    // destroy or reorder children. Handles that died meanwhile fail the lookup and are skipped.
    for (HWND c : std::vector<HWND>(p->children)) {
        Window* cw = GetWindowObject(c);
        if (!cw || !(cw->style & WS_VISIBLE) || !RectContains(ScreenWindowRect(*cw), pt)) {
            continue;
        }
        if (cw->style & WS_DISABLED) {
            // This ends the search at this level, so siblings below the disabled child don't get
            // the point either.
            if (!top_level) return 0;  // the parent takes what falls on a disabled child
            *hit = HTERROR;
            return c;
        }
        // The children of an icon are not searched: the icon answers for its whole rectangle.
        if (!(cw->style & WS_MINIMIZE) && RectContains(ScreenClientRect(*cw), pt)) {
            if (HWND deeper = ChildAt(c, pt, hit)) return deeper;
        }
        LRESULT r =
            Send(c, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        // The point passes on to the next sibling behind. If none takes it, the level above asks
        // the parent itself.
        if (r == HTTRANSPARENT) continue;
        *hit = r;
        return c;
    }
    return 0;
}

// The windows a window owns go with it when it becomes an icon and come back with it.
void ShowOwnedWindows(HWND owner, bool show) {
    constexpr WPARAM kParentClosing = 1, kParentOpening = 3;
    // Only windows owned directly by owner are handled. The list is copied because the messages
    // and SetWindowPos calls below can change it.
    for (HWND h : std::vector<HWND>(GetWindowObject(State().desktop)->children)) {
        Window* o = GetWindowObject(h);
        if (!o || o->owner != owner) continue;
        if (!show && (o->style & WS_VISIBLE)) {
            // Marks just the windows hidden by this call, so one the program had already hidden
            // stays hidden when the owner comes back.
            o->hidden_with_owner = true;
            Send(h, WM_SHOWWINDOW, FALSE, kParentClosing);
            SetWindowPos(h, 0, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (show && o->hidden_with_owner) {
            o->hidden_with_owner = false;
            Send(h, WM_SHOWWINDOW, TRUE, kParentOpening);
            SetWindowPos(h, 0, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

}  // namespace

// Stores the client rectangle relative to the window's own rect. With send the window decides
// through WM_NCCALCSIZE; without it the frame's default applies and no message is sent. After a
// call with send the window may be gone, so the caller has to look it up again.
void RecalcClient(Window& w, bool send) {
    HWND h = w.handle;
    RECT client;
    if (send) {
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = w.rect;
        Send(h, WM_NCCALCSIZE, 0, PointerToLParam(&params));
        client = params.rgrc[0];
    } else {
        client = nc::ClientFromWindow(w, w.rect);
    }
    // The message may have destroyed the window and left w dangling, so the result is stored
    // through a new lookup.
    Window* x = GetWindowObject(h);
    if (!x) return;
    RECT r = RectOffset(client, -x->rect.left, -x->rect.top);
    // The order of the clamps keeps 0 <= left <= right <= width whatever the window answered. In a
    // window 100 wide, -5 and 130 become 0 and 100, while 80 and 60 become 80 and 80, an empty
    // client area.
    r.left = std::clamp(r.left, 0, Width(x->rect));
    r.top = std::clamp(r.top, 0, Height(x->rect));
    r.right = std::clamp(r.right, r.left, Width(x->rect));
    r.bottom = std::clamp(r.bottom, r.top, Height(x->rect));
    x->client = r;
}

// The sizes of a window: the defaults of the look, then what the window answers.
MINMAXINFO QueryMinMaxInfo(HWND h) {
    UserState& s = State();
    MINMAXINFO mmi{};
    int fx = nc::Metric(SM_CXFRAME), fy = nc::Metric(SM_CYFRAME);
    Window* w = GetWindowObject(h);
    // A child is maximised against its parent's client area, a top-level window against the
    // screen.
    int pw = s.screen_width, ph = s.screen_height;
    if (w && !IsTopLevel(*w)) {
        if (Window* p = GetWindowObject(w->parent)) {
            pw = Width(p->client);
            ph = Height(p->client);
        }
    }
    // The frame hangs over the edges: on a 640 by 480 screen with a frame of 4, the window is 648
    // by 488 at (-4, -4), which leaves 640 by 480 inside the frame.
    mmi.ptMaxSize = POINT{pw + 2 * fx, ph + 2 * fy};
    mmi.ptMaxPosition = POINT{-fx, -fy};
    mmi.ptMinTrackSize = POINT{nc::Metric(SM_CXMINTRACK), nc::Metric(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{s.screen_width + 2 * fx, s.screen_height + 2 * fy};
    // The handler edits mmi in place. It may also destroy the window, so callers must look that up
    // again.
    Send(h, WM_GETMINMAXINFO, 0, PointerToLParam(&mmi));
    return mmi;
}

// The window (and hit-test code) that the mouse at pt reaches, without capture.
HWND WindowAtPoint(POINT pt, LRESULT* hit) {
    // The desktop stands in when no window takes the point, so CookMouse gets a target even over
    // bare background. hit may be null, as WindowFromPoint passes it.
    LRESULT code = HTCLIENT;
    HWND h = ChildAt(State().desktop, pt, &code);
    if (!h) {
        h = State().desktop;
        code = HTCLIENT;
    }
    if (hit) *hit = code;
    return h;
}

// Carries out a change in a fixed sequence: WM_WINDOWPOSCHANGING, a snapshot of the visible
// region, new rect and client, order, style bits, invalidation, activation, WM_WINDOWPOSCHANGED.
// The snapshot must precede the first change, since repainting is worked out as old region against
// new. Unlike SetWindowPos it moves a minimised window like any other, which ShowWindow needs to
// put an icon in its place.
BOOL PlaceWindow(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    UserState& s = State();
    Window* w = GetWindowObject(window);
    if (!w || window == s.desktop) return FALSE;
    WINDOWPOS pos{
        window, insert_after, x, y, width, height, static_cast<UINT>(flags & kPublicFlags)};
    // What is not to change gets its current value, so the WM_WINDOWPOSCHANGING handler sees real
    // numbers instead of arguments the caller left unused.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = Width(w->rect);
        pos.cy = Height(w->rect);
    }
    Send(window, WM_WINDOWPOSCHANGING, 0, PointerToLParam(&pos));
    w = GetWindowObject(window);
    if (!w) return FALSE;
    // The handler may have edited pos, so from here on its flags and numbers count and the
    // arguments no longer do.
    flags = pos.flags & kPublicFlags;

    bool was_visible = (w->style & WS_VISIBLE) != 0;
    // Children included: a window clipping its children still moves them with it.
    Region old_visible = VisibleRegion(*w, true, false);
    // The title under an icon is part of what the window shows.
    auto icon_title = [&](const Window& x) {
        return IsTopLevel(x) && (x.style & WS_MINIMIZE) && IsReallyVisible(x)
                   ? Region(nc::IconTitleRect(x))
                   : Region();
    };
    old_visible.Add(icon_title(*w));
    RECT old_rect = w->rect;
    // Kept in the parent's coordinates, so that a plain move of the window shows up as a move of
    // its client area.
    RECT old_client = RectOffset(w->client, old_rect.left, old_rect.top);

    RECT r = w->rect;
    // The move comes first, because the new right and bottom are measured from the new corner.
    // Negative sizes count as 0: at left 10, a width of -3 gives right = 10.
    if (!(flags & SWP_NOMOVE)) r = RectOffset(r, pos.x - r.left, pos.y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(pos.cx, 0);
        r.bottom = r.top + std::max(pos.cy, 0);
    }
    w->rect = r;
    // Taken from the rectangles and not from the flags, so a request for the present place and
    // size counts as neither.
    bool sized = Width(r) != Width(old_rect) || Height(r) != Height(old_rect);
    bool moved = r.left != old_rect.left || r.top != old_rect.top;
    if (sized || (flags & SWP_FRAMECHANGED)) {
        // A plain move needs no recalculation, because client is stored relative to rect and stays
        // valid.
        RecalcClient(*w, true);
        w = GetWindowObject(window);
        if (!w) return FALSE;
    }
    // Owned windows come up with their owner: what they show anew is painted.
    std::vector<std::pair<HWND, Region>> owned_before;
    if (!(flags & SWP_NOZORDER) && IsTopLevel(*w)) {
        // These regions must be measured before Relink raises the owned windows; the loop after it
        // subtracts them, leaving just the parts the new order brought into view.
        for (HWND h : GetWindowObject(s.desktop)->children) {
            Window* o = GetWindowObject(h);
            if (o && OwnedBy(h, window)) owned_before.emplace_back(h, VisibleRegion(*o, true));
        }
    }
    if (!(flags & SWP_NOZORDER)) Relink(*w, pos.hwndInsertAfter);
    for (auto& [h, before] : owned_before) {
        Region now = VisibleRegion(*GetWindowObject(h), true);
        now.Subtract(before);
        InvalidateWindowTree(h, now);
    }
    // With both flags set, hiding wins because it is applied second.
    if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    // The rectangle is recorded only in the normal state, so ShowWindow can restore it after the
    // window has been an icon or maximised.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal_rect = w->rect;
    // An icon put elsewhere stays there the next time the window becomes an icon.
    if ((w->style & WS_MINIMIZE) && moved && IsTopLevel(*w)) {
        w->icon_pos = POINT{w->rect.left, w->rect.top};
    }

    RECT new_client = RectOffset(w->client, w->rect.left, w->rect.top);
    UINT changed_flags = flags;
    if (Width(new_client) == Width(old_client) && Height(new_client) == Height(old_client)) {
        changed_flags |= kNoClientSize;
    }
    if (new_client.left == old_client.left && new_client.top == old_client.top) {
        changed_flags |= kNoClientMove;
    }

    // What the window no longer covers shows what lies under it.
    Region new_visible = VisibleRegion(*w, true, false);
    Region new_title = icon_title(*w);
    if (!new_title.Empty()) InvalidateScreen(new_title);
    new_visible.Add(new_title);
    Region uncovered = old_visible;
    uncovered.Subtract(new_visible);
    // Uncovered ground shows other windows, so SWP_NOREDRAW doesn't hold this back. A window
    // spanning 0 to 100 and moved right by 10 uncovers the strip from 0 to 10.
    InvalidateScreen(uncovered);
    if (!(flags & SWP_NOREDRAW)) {
        w = GetWindowObject(window);
        if (w && IsReallyVisible(*w)) {
            Region to_paint = new_visible;
            // A frame changed around a client area that stayed put is only drawn again
            // itself: the client and the children keep their pixels.
            RECT client = RectOffset(w->client, w->rect.left, w->rect.top);
            bool same_client = client.left == old_client.left && client.top == old_client.top &&
                               client.right == old_client.right &&
                               client.bottom == old_client.bottom;
            if (was_visible && !moved && !sized && (!(flags & SWP_FRAMECHANGED) || same_client)) {
                // The window stayed where it was, so only parts that were hidden before need
                // painting.
                to_paint.Subtract(old_visible);
                // The frame is marked separately because its pixels lie in the old region that was
                // just subtracted.
                if (flags & SWP_FRAMECHANGED) w->frame = true;
            } else {
                w->frame = true;
            }
            InvalidateWindowTree(window, to_paint);
        }
    }

    bool top_level = IsTopLevel(*w);
    if (!(flags & SWP_NOACTIVATE) && top_level && GetWindowObject(window) &&
        (GetWindowObject(window)->style & WS_VISIBLE)) {
        // ActivateWindow may call SetWindowPos to raise the window, but with SWP_NOACTIVATE, so
        // the two don't call each other without end.
        ActivateWindow(window, WA_ACTIVE);
    }
    if (!(flags & SWP_NOREDRAW) || !uncovered.Empty()) EraseNow(s.desktop);

    // pos is used again to report the rectangle as applied, together with the internal bits that
    // DefWindowProc reads.
    pos.flags = changed_flags;
    pos.x = r.left;
    pos.y = r.top;
    pos.cx = Width(r);
    pos.cy = Height(r);
    if (GetWindowObject(window)) Send(window, WM_WINDOWPOSCHANGED, 0, PointerToLParam(&pos));
    // Capture, activation and focus are handed on last, after the window has heard of the change.
    // A window that was hidden before has nothing to hand on here.
    if ((flags & SWP_HIDEWINDOW) && was_visible && GetWindowObject(window)) {
        WindowGoingAway(window);
    }
    return TRUE;
}

}  // namespace win::user

using namespace win::user;

BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
    Window* w = GetWindowObject(window);
    // An icon keeps its place and size: what is asked of it is where it will be restored.
    if (w && (w->style & WS_MINIMIZE) &&
        (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        RECT& r = w->normal_rect;
        if (!(flags & SWP_NOMOVE)) r = RectOffset(r, x - r.left, y - r.top);
        if (!(flags & SWP_NOSIZE)) {
            r.right = r.left + std::max(width, 0);
            r.bottom = r.top + std::max(height, 0);
        }
        // The move and size are now stored in normal_rect, so PlaceWindow must not apply them to
        // the icon. Order, visibility and activation still go through.
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    }
    return PlaceWindow(window, insert_after, x, y, width, height, flags);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, 0, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Changes the minimise and maximise bits itself and leaves the geometry to PlaceWindow, through
// target and flags. The result tells whether the window was visible before, not whether the
// command succeeded.
BOOL ShowWindow(HWND window, int command) {
    UserState& s = State();
    Window* w = GetWindowObject(window);
    if (!w || window == s.desktop) return FALSE;
    bool was_visible = (w->style & WS_VISIBLE) != 0;
    bool was_iconic = (w->style & WS_MINIMIZE) != 0;
    const DWORD kStates = WS_MINIMIZE | WS_MAXIMIZE;
    const DWORD old_state = w->style & kStates;
    const RECT old_client = w->client;
    bool top = IsTopLevel(*w);
    UINT flags = SWP_NOSIZE | SWP_NOMOVE;
    RECT target = w->rect;
    bool activate = false;
    // A change of state replaces the initial "no move, no size". SWP_FRAMECHANGED makes
    // PlaceWindow recalculate the client area even if the new rectangle equals the old one.
    auto set_target = [&](const RECT& r) {
        target = r;
        flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
        flags |= SWP_FRAMECHANGED;
    };
    switch (command) {
        case SW_HIDE:
            if (!was_visible) return FALSE;
            flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER;
            break;
        case SW_SHOWMINNOACTIVE:
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            if (!(w->style & WS_MINIMIZE)) {
                // An icon returns to its remembered place; only a window without one gets a free
                // slot.
                POINT place = w->icon_pos ? *w->icon_pos : FreeIconPlace(window);
                w->icon_pos = place;
                w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
                // Icons stand on the desktop in screen coordinates; children in the parent.
                POINT origin{0, 0};
                if (Window* p = GetWindowObject(w->parent); p && !top) {
                    RECT pc = ScreenClientRect(*p);
                    origin = POINT{pc.left, pc.top};
                }
                // PlaceWindow expects parent coordinates: a slot at (200, 300) under a parent
                // whose client area starts at (50, 40) becomes (150, 260).
                set_target(RECT{place.x - origin.x, place.y - origin.y,
                                place.x - origin.x + nc::Metric(SM_CXICON),
                                place.y - origin.y + nc::Metric(SM_CYICON)});
            }
            flags |= SWP_SHOWWINDOW;
            // SW_MINIMIZE doesn't activate the icon; it passes activation to another window
            // further down.
            activate = command == SW_SHOWMINIMIZED;
            break;
        case SW_SHOWMAXIMIZED:
            if (w->style & WS_MINIMIZE) {
                if (!Send(window, WM_QUERYOPEN, 0, 0)) return was_visible;
                w = GetWindowObject(window);
                if (!w) return was_visible;
            }
            if (!(w->style & WS_MAXIMIZE)) {
                MINMAXINFO mmi = QueryMinMaxInfo(window);
                w = GetWindowObject(window);
                if (!w) return was_visible;
                LeaveIcon(*w);
                w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
                // The tracking limit caps the maximised size too: ptMaxSize.x = 648 with
                // ptMaxTrackSize.x = 400 gives a width of 400.
                int cx = std::min(mmi.ptMaxSize.x, mmi.ptMaxTrackSize.x);
                int cy = std::min(mmi.ptMaxSize.y, mmi.ptMaxTrackSize.y);
                set_target(RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + cx,
                                mmi.ptMaxPosition.y + cy});
            }
            flags |= SWP_SHOWWINDOW;
            activate = true;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWNOACTIVATE:
            if (w->style & WS_MINIMIZE) {
                // A window may refuse to open from its icon.
                if (!Send(window, WM_QUERYOPEN, 0, 0)) return was_visible;
                w = GetWindowObject(window);
                if (!w) return was_visible;
            }
            if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
                LeaveIcon(*w);
                w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                // PlaceWindow left normal_rect alone in both states, but SetWindowPos may have
                // changed it while the window was an icon.
                set_target(w->normal_rect);
            }
            flags |= SWP_SHOWWINDOW;
            activate = command != SW_SHOWNOACTIVATE;
            break;
        // Leaves the state bits alone, so an icon is shown as an icon.
        case SW_SHOW:
            flags |= SWP_SHOWWINDOW;
            activate = true;
            break;
        case SW_SHOWNA:
            flags |= SWP_SHOWWINDOW;
            break;
        default:
            return was_visible;
    }
    // With SWP_NOZORDER set, the HWND_TOP passed below has no effect: children and windows shown
    // without activation keep their place in the order.
    if (!top || !activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    bool show = command != SW_HIDE;
    // Sent only when visibility really changes, and before PlaceWindow alters WS_VISIBLE.
    // Minimising a visible window therefore doesn't send it.
    if (show != was_visible) {
        Send(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!GetWindowObject(window)) return was_visible;
    }
    PlaceWindow(window, HWND_TOP, target.left, target.top, Width(target), Height(target), flags);
    w = GetWindowObject(window);
    if (!w) return was_visible;
    // A window maximised or restored to the size it had still hears WM_SIZE with its new
    // state, so that it can follow the change.
    if ((w->style & kStates) != old_state && Width(w->client) == Width(old_client) &&
        Height(w->client) == Height(old_client)) {
        SendSizeAndMove(window, true, false, false);
        w = GetWindowObject(window);
        if (!w) return was_visible;
    }
    // ActivateNext does nothing unless this window is the active one, so minimising a background
    // window leaves activation alone.
    if (top && command == SW_MINIMIZE) ActivateNext(window);
    if (top && was_iconic != ((w->style & WS_MINIMIZE) != 0)) {
        ShowOwnedWindows(window, !(w->style & WS_MINIMIZE));
        w = GetWindowObject(window);
        if (!w) return was_visible;
    }
    if (w->need_size) SendSizeAndMove(window, true, true, true);
    return was_visible;
}

// Minimises the window and doesn't destroy it; children and windows that are already icons are
// left alone.
void CloseWindow(HWND window) {
    Window* w = GetWindowObject(window);
    if (w && IsTopLevel(*w) && !(w->style & WS_MINIMIZE)) ShowWindow(window, SW_MINIMIZE);
}

// TRUE says that the window was an icon, not that it opened: a refusal through WM_QUERYOPEN is not
// reported.
BOOL OpenIcon(HWND window) {
    if (!IsIconic(window)) return FALSE;
    ShowWindow(window, SW_SHOWNORMAL);
    return TRUE;
}

// SWP_NOACTIVATE is absent, so PlaceWindow also activates a visible top-level window.
BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL IsIconic(HWND window) {
    Window* w = GetWindowObject(window);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    Window* w = GetWindowObject(window);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// The whole parent chain must have WS_VISIBLE, so a child of a hidden parent counts as hidden.
// Being covered by other windows makes no difference.
BOOL IsWindowVisible(HWND window) {
    Window* w = GetWindowObject(window);
    if (!w) return FALSE;
    for (Window* p = w; p; p = GetWindowObject(p->parent)) {
        if (!(p->style & WS_VISIBLE)) return FALSE;
    }
    return TRUE;
}

void GetClientRect(HWND window, LPRECT rect) {
    if (!rect) return;
    Window* w = GetWindowObject(window);
    *rect = w ? RECT{0, 0, Width(w->client), Height(w->client)} : RECT{0, 0, 0, 0};
}

void GetWindowRect(HWND window, LPRECT rect) {
    if (!rect) return;
    Window* w = GetWindowObject(window);
    *rect = w ? ScreenWindowRect(*w) : RECT{0, 0, 0, 0};
}

// Adds the client area's screen origin: with that at (50, 40), the point (3, 4) becomes (53, 44),
// and ScreenToClient turns it back. For an unknown window both leave the point unchanged.
void ClientToScreen(HWND window, LPPOINT point) {
    Window* w = GetWindowObject(window);
    if (!w || !point) return;
    RECT c = ScreenClientRect(*w);
    point->x += c.left;
    point->y += c.top;
}

void ScreenToClient(HWND window, LPPOINT point) {
    Window* w = GetWindowObject(window);
    if (!w || !point) return;
    RECT c = ScreenClientRect(*w);
    point->x -= c.left;
    point->y -= c.top;
}

HWND WindowFromPoint(POINT point) {
    return WindowAtPoint(point, nullptr);
}

// Looks one level down and sends no hit-test messages, so hidden and disabled children count too,
// unlike in WindowAtPoint. 0 means the point is outside the parent's client area; parent itself
// means no child is there.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = GetWindowObject(parent);
    if (!p) return 0;
    RECT pc = ScreenClientRect(*p);
    POINT screen{point.x + pc.left, point.y + pc.top};
    if (!RectContains(pc, screen)) return 0;
    for (HWND c : p->children) {
        Window* cw = GetWindowObject(c);
        if (cw && RectContains(ScreenWindowRect(*cw), screen)) return c;
    }
    return parent;
}

int GetSystemMetrics(int index) {
    return nc::Metric(index);
}

COLORREF GetSysColor(int index) {
    return nc::SystemColour(index);
}
