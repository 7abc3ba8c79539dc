// Moving and sizing windows: the loop behind SC_MOVE and SC_SIZE. The new place shows as
// a grey outline over the screen while the mouse or the arrow keys move it; the window
// goes there when the button is let go or Enter is pressed, and stays with Esc.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/nonclient.h"
#include "platform/user/user_state.h"

namespace win::user::nc {

namespace {

// How far one press of an arrow key moves the outline.
constexpr int kKeyStep = 8;

// The size command's edge codes (the low four bits of SC_SIZE).
constexpr int kEdgeLeft = 1, kEdgeRight = 2, kEdgeTop = 3, kEdgeTopLeft = 4, kEdgeTopRight = 5,
              kEdgeBottom = 6, kEdgeBottomLeft = 7, kEdgeBottomRight = 8;

// The sides of the window that follow the pointer. A corner sets two. With none set the command is
// a move, or a sizing from the keyboard whose first arrow has not come yet.
struct Edges {
    bool left = false, right = false, top = false, bottom = false;
    bool Any() const { return left || right || top || bottom; }
};

// Code 7 (bottom left) sets left and bottom, code 3 sets only top. Code 0, the keyboard's, sets
// nothing.
Edges EdgesOf(int code) {
    Edges e;
    e.left = code == kEdgeLeft || code == kEdgeTopLeft || code == kEdgeBottomLeft;
    e.right = code == kEdgeRight || code == kEdgeTopRight || code == kEdgeBottomRight;
    e.top = code == kEdgeTop || code == kEdgeTopLeft || code == kEdgeTopRight;
    e.bottom = code == kEdgeBottom || code == kEdgeBottomLeft || code == kEdgeBottomRight;
    return e;
}

// The outline: inverted through a half-tone pattern, so drawing it twice takes it away.
class Outline {
  public:
    Outline(const RECT& clip, int thickness) : clip_(clip), thickness_(thickness) {
        static const WORD kHalftone[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        pattern_ = CreateBitmap(8, 8, 1, 1, kHalftone);
        brush_ = CreatePatternBrush(pattern_);
    }
    ~Outline() {
        // Hide still draws with the brush, so it runs before the brush and its pattern are
        // deleted.
        Hide();
        DeleteObject(brush_);
        DeleteObject(pattern_);
    }
    void Show(const RECT& r) {
        if (shown_) return;
        // The rectangle is kept because Hide must invert exactly the pixels that Show inverted.
        at_ = r;
        Invert();
        shown_ = true;
    }
    void Hide() {
        if (!shown_) return;
        Invert();
        shown_ = false;
    }
    // An unchanged rectangle is left alone, which saves inverting it twice for nothing. A hidden
    // outline is shown even at its old place.
    void MoveTo(const RECT& r) {
        if (shown_ && r.left == at_.left && r.top == at_.top && r.right == at_.right &&
            r.bottom == at_.bottom) {
            return;
        }
        Hide();
        Show(r);
    }

  private:
    void Invert() {
        HDC dc = gdi::CreateScreenDC(POINT{0, 0}, {clip_});
        if (!dc) return;
        HGDIOBJ old = SelectObject(dc, brush_);
        int w = at_.right - at_.left, h = at_.bottom - at_.top;
        // The bars are at most half the width and height, so opposite bars never overlap: pixels
        // inverted twice would look untouched. With thickness 4 and a rectangle 6 wide and 100
        // high, t is min(4, 3, 50) = 3. Under 2 pixels in either direction nothing is drawn.
        int t = std::min({thickness_, w / 2, h / 2});
        if (t > 0) {
            PatBlt(dc, at_.left, at_.top, w, t, PATINVERT);
            PatBlt(dc, at_.left, at_.bottom - t, w, t, PATINVERT);
            // The side bars leave out the corners, which the top and bottom bars have already
            // inverted.
            PatBlt(dc, at_.left, at_.top + t, t, h - 2 * t, PATINVERT);
            PatBlt(dc, at_.right - t, at_.top + t, t, h - 2 * t, PATINVERT);
        }
        SelectObject(dc, old);
        DeleteDC(dc);
    }

    RECT clip_;
    int thickness_;
    HBITMAP pattern_ = 0;
    HBRUSH brush_ = 0;
    RECT at_{};
    bool shown_ = false;
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Runs its own message loop and returns when the tracking is over. Messages dispatched in that
// loop can destroy the window, so its object is looked up again by handle afterwards. lparam holds
// the screen point from which a mouse drag is measured.
void TrackMoveSize(HWND window, WPARAM command, LPARAM lparam) {
    UserState& s = State();
    Window* w = GetWindowObject(window);
    if (!w || !IsReallyVisible(*w)) return;
    // The low four bits carry the edge or tell mouse from keyboard, so they are masked off before
    // comparing. 0xF012 is a move with code 2, by mouse; 0xF010 is a move with code 0, by
    // keyboard.
    bool move = (command & 0xFFF0) == SC_MOVE;
    int code = static_cast<int>(command & 0x000F);
    bool keyboard = code == 0;
    Edges edges = move ? Edges{} : EdgesOf(code);
    MINMAXINFO mmi{};
    if (!move) {
        mmi = QueryMinMaxInfo(window);
        // Looked up afresh, in case the window went away during the query.
        w = GetWindowObject(window);
        if (!w) return;
    }

    RECT start = ScreenWindowRect(*w);
    // This only clips the drawing of the outline; the rectangle itself may go beyond it.
    RECT limit{0, 0, s.screen_width, s.screen_height};
    if (!IsTopLevel(*w)) {
        if (Window* p = GetWindowObject(w->parent)) limit = ScreenClientRect(*p);
    }
    POINT origin{LoSigned(static_cast<DWORD>(lparam)), HiSigned(static_cast<DWORD>(lparam))};
    if (keyboard) {
        // The pointer goes to the middle of the window (of its caption when moving).
        origin = POINT{(start.left + start.right) / 2, (start.top + start.bottom) / 2};
        if (move && !(w->style & WS_MINIMIZE) && (w->style & WS_CAPTION) == WS_CAPTION) {
            origin.y = start.top + Metric(SM_CYFRAME) + Metric(SM_CYCAPTION) / 2;
        }
        // The pointer starts at the origin, so the first arrow is measured from an offset of zero.
        s.cursor_pos = origin;
    }
    POINT pointer = origin;
    RECT now = start;

    // Works from start and the whole offset since origin, never from the previous rectangle, so
    // what a limit cuts off does not add up and the edge meets the pointer again on the way back.
    auto place = [&](POINT p) {
        int dx = p.x - origin.x, dy = p.y - origin.y;
        if (move) {
            now = RectOffset(start, dx, dy);
            return;
        }
        // The maximum is raised to the minimum if it is smaller, since std::clamp needs its bounds
        // in order.
        int min_w = mmi.ptMinTrackSize.x, max_w = std::max(mmi.ptMaxTrackSize.x, min_w);
        int min_h = mmi.ptMinTrackSize.y, max_h = std::max(mmi.ptMaxTrackSize.y, min_h);
        now = start;
        // The opposite edge stays put and the limits apply to the width. With left 100, right 300,
        // a minimum width of 120 and dx 150, left would be 250 but stops at 180.
        if (edges.left)
            now.left = std::clamp(start.left + dx, start.right - max_w, start.right - min_w);
        if (edges.right) {
            now.right = std::clamp(start.right + dx, start.left + min_w, start.left + max_w);
        }
        if (edges.top)
            now.top = std::clamp(start.top + dy, start.bottom - max_h, start.bottom - min_h);
        if (edges.bottom) {
            now.bottom = std::clamp(start.bottom + dy, start.top + min_h, start.top + max_h);
        }
    };

    // The pointer shows what the keys or the mouse will move.
    auto show_cursor = [&] {
        // HTCAPTION stands for no edge picked: the keyboard then gets the four-way cursor. The
        // edges are read at each call, so it is called again once an arrow has picked one.
        LRESULT hit = HTCAPTION;
        if (edges.left) hit = edges.top ? HTTOPLEFT : edges.bottom ? HTBOTTOMLEFT : HTLEFT;
        if (edges.right) hit = edges.top ? HTTOPRIGHT : edges.bottom ? HTBOTTOMRIGHT : HTRIGHT;
        if (!edges.left && !edges.right && (edges.top || edges.bottom)) {
            hit = edges.top ? HTTOP : HTBOTTOM;
        }
        SetCursor(hit == HTCAPTION && keyboard ? LoadCursor(0, IDC_SIZE) : CursorFor(hit));
    };
    show_cursor();

    Outline outline(limit, Metric(SM_CXFRAME));
    outline.Show(now);
    SetCapture(window);
    bool accept = false;
    for (;;) {
        MSG m;
        // Leaving here keeps accept false, so the window stays where it was.
        if (!NextCapturedMessage(window, &m)) break;
        bool done = false;
        switch (m.message) {
            case WM_MOUSEMOVE:
                pointer = m.pt;
                place(pointer);
                outline.MoveTo(now);
                break;
            case WM_LBUTTONUP:
            case WM_LBUTTONDOWN:
                pointer = m.pt;
                // Placed from the button message's own position, so the last stretch counts even
                // without a WM_MOUSEMOVE for it.
                place(pointer);
                // A keyboard move ends with a click; a drag when the button comes up.
                if (m.message == WM_LBUTTONUP || keyboard) done = accept = true;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: {
                int dx = 0, dy = 0;
                switch (m.wParam) {
                    case VK_RETURN:
                        done = accept = true;
                        break;
                    case VK_ESCAPE:
                        done = true;
                        break;
                    case VK_LEFT:
                        dx = -kKeyStep;
                        break;
                    case VK_RIGHT:
                        dx = kKeyStep;
                        break;
                    case VK_UP:
                        dy = -kKeyStep;
                        break;
                    case VK_DOWN:
                        dy = kKeyStep;
                        break;
                    default:
                        break;
                }
                if (dx || dy) {
                    // Sizing from the keyboard: the first arrow of each direction picks
                    // the edge that follows.
                    if (!move && dx && !edges.left && !edges.right) {
                        (dx < 0 ? edges.left : edges.right) = true;
                    }
                    // A picked edge is kept until the end. Left and then Right moves the left edge
                    // out by 8 and back again; Right does not switch to the right edge.
                    if (!move && dy && !edges.top && !edges.bottom) {
                        (dy < 0 ? edges.top : edges.bottom) = true;
                    }
                    show_cursor();
                    // The pointer is held on the screen: at a width of 1024, x goes no further
                    // than 1023, and further presses leave the outline still.
                    pointer.x = std::clamp(pointer.x + dx, 0, s.screen_width - 1);
                    pointer.y = std::clamp(pointer.y + dy, 0, s.screen_height - 1);
                    s.cursor_pos = pointer;
                    place(pointer);
                    outline.MoveTo(now);
                }
                break;
            }
            // Swallowed, so that the window does not act on keys and clicks meant for the
            // tracking.
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR:
            case WM_RBUTTONDOWN:
            case WM_RBUTTONUP:
                break;
            default:
                // Whatever else runs may paint where the outline is: it goes away meanwhile.
                outline.Hide();
                TranslateMessage(&m);
                DispatchMessage(&m);
                // The message may have destroyed the window; otherwise the outline returns at the
                // place it had.
                if (IsWindow(window)) outline.Show(now);
                break;
        }
        if (done) break;
    }
    // The outline goes before the window is placed. Inverting restores only pixels nobody has
    // painted since, so hiding it after a repaint would leave marks.
    outline.Hide();
    // A dispatched message may have given the capture to another window, which then keeps it.
    if (GetCapture() == window) ReleaseCapture();
    w = GetWindowObject(window);
    // After Esc, or when the rectangle ended where it began, the window gets no PlaceWindow call
    // at all.
    if (!w || !accept || SameRect(now, start)) return;
    RECT target = now;
    if (!IsTopLevel(*w)) {
        if (Window* p = GetWindowObject(w->parent)) {
            // A child is placed in its parent's client coordinates, while the tracking ran in
            // screen coordinates: left 250 with the parent's client area at 200 becomes 50.
            RECT pc = ScreenClientRect(*p);
            target = RectOffset(now, -pc.left, -pc.top);
        }
    }
    PlaceWindow(window, 0, target.left, target.top, target.right - target.left,
                target.bottom - target.top,
                SWP_NOZORDER | SWP_NOACTIVATE | (move ? SWP_NOSIZE : 0));
}

}  // namespace win::user::nc
