// Window scroll bars: ranges and positions, their drawing with arrows, shaft and thumb,
// and the press loop that sends SB_ codes (repeating by timer while held).
#include "platform/user/scrollbar.h"

#include <algorithm>

#include "platform/user/look_draw.h"
#include "platform/user/nonclient.h"
#include "platform/user/user_dc.h"
#include "win/gdi.h"

namespace win::user::sb {

namespace {

// The timer of the press loop; the loop takes its ticks itself.
constexpr UINT kRepeatTimer = 0xFFF0;
// The first wait is longer, so that a short click gives one step; after it, steps come every
// kRepeatMs.
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

// The press being tracked, so that drawing shows the pressed arrow and the dragged thumb.
struct Press {
    HWND window = 0;
    bool vertical = true;
    Part part = Part::kNone;
    bool held = false;      // the arrow shows pressed
    int thumb_offset = -1;  // where the dragged thumb is drawn (along the shaft), or -1
};

// One press is shared by all windows. Track writes it and PaintBar reads it, so a change shows at
// the next Redraw.
Press& Current() {
    static Press press;
    return press;
}

// The reference is to the window's own state, so the setters below change it in place.
ScrollBarState& StateOf(Window& w, bool vertical) {
    return vertical ? w.vscroll : w.hscroll;
}
const ScrollBarState& StateOf(const Window& w, bool vertical) {
    return vertical ? w.vscroll : w.hscroll;
}

DWORD StyleOf(bool vertical) {
    return vertical ? WS_VSCROLL : WS_HSCROLL;
}

int Along(const Geometry& g, POINT p) {
    return g.vertical ? p.y : p.x;
}

// A rectangle of the bar from `start` to `end` along it, across its whole width.
RECT Span(const Geometry& g, int start, int end) {
    return g.vertical ? RECT{g.bar.left, start, g.bar.right, end}
                      : RECT{start, g.bar.top, end, g.bar.bottom};
}

// The thumb's length is a system metric and does not depend on the range.
int ThumbLength(bool vertical) {
    return nc::Metric(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
}

// The offset of the thumb along the shaft for a position.
int OffsetFor(const ScrollBarState& s, int travel) {
    // With range 0 to 100, position 25 and travel 50, (1250 + 50) / 100 gives offset 13. The
    // product is taken in long long because a wide range times the travel can pass an int. A range
    // that is empty or reversed puts the thumb at the start.
    int range = s.max - s.min;
    if (range <= 0 || travel <= 0) return 0;
    long long o = static_cast<long long>(s.pos - s.min) * travel;
    return static_cast<int>((o + range / 2) / range);
}

// The position a thumb offset stands for, rounded to the nearest.
int PositionFor(const ScrollBarState& s, int offset, int travel) {
    // Not an exact inverse of OffsetFor when there are fewer pixels than positions: in a range of
    // 0 to 100 with travel 50, position 25 draws at offset 13, and offset 13 reads back as (1300 +
    // 25) / 50 = 26.
    int range = s.max - s.min;
    if (range <= 0 || travel <= 0) return s.min;
    offset = std::clamp(offset, 0, travel);
    long long p = static_cast<long long>(offset) * range;
    return s.min + static_cast<int>((p + travel / 2) / travel);
}

// Negative when the shaft is shorter than the thumb; Measure then leaves the thumb out.
int Travel(const Geometry& g) {
    return g.shaft_length - ThumbLength(g.vertical);
}

void DrawArrow(HDC dc, const RECT& r, look::Direction d, bool pressed) {
    look::Button(dc, r, pressed);
    int shift = pressed ? 1 : 0;
    // A face from 0 to 16 centres the triangle at 7, or at 8 when pressed, so the arrow sinks with
    // its button.
    int cx = (r.left + r.right - 2) / 2 + shift;
    int cy = (r.top + r.bottom - 2) / 2 + shift;
    look::Triangle(dc, cx, cy, 4, d, nc::SystemColour(COLOR_BTNTEXT));
}

void PaintBar(HDC dc, const Window& w, bool vertical) {
    Geometry g = Measure(w, vertical);
    // A bar that is not shown measures as empty, so PaintBars can ask for both without checking
    // styles.
    if (RectEmpty(g.bar)) return;
    COLORREF line = nc::SystemColour(COLOR_WINDOWFRAME);
    const Press& press = Current();
    bool tracked = press.window == w.handle && press.vertical == vertical;
    // The black line that parts the bar from the client area.
    RECT edge = vertical ? RECT{g.bar.left, g.bar.top, g.bar.left + 1, g.bar.bottom}
                         : RECT{g.bar.left, g.bar.top, g.bar.right, g.bar.top + 1};
    look::Fill(dc, edge, line);
    // Leaves the first column or row of the bar to the edge line drawn above.
    auto inner = [&](RECT r) {
        if (vertical) {
            r.left += 1;
        } else {
            r.top += 1;
        }
        return r;
    };
    // The shaft, then the arrows and the thumb over it, each with its black lines.
    RECT shaft = inner(Span(g, g.shaft_start, g.shaft_start + g.shaft_length));
    look::FillSystem(dc, shaft, COLOR_SCROLLBAR);
    // A null d marks the thumb, for which back_end makes no difference.
    auto draw_button = [&](RECT box, bool back_end, look::Direction* d, bool pressed) {
        RECT r = inner(box);
        look::Fill(dc, r, line);
        // The black line of a piece lies at its end toward the shaft or, for the
        // thumb, at both ends.
        RECT face = r;
        // The box was filled with the line colour, so whatever the face leaves free shows as a
        // black line. The back arrow gives up its last row or column, the forward arrow its first,
        // and the thumb both.
        if (!d || back_end) (vertical ? face.bottom : face.right) -= 1;
        if (!d || !back_end) (vertical ? face.top : face.left) += 1;
        if (d) {
            DrawArrow(dc, face, *d, pressed);
        } else {
            look::Button(dc, face, false);
        }
    };
    look::Direction back = vertical ? look::Direction::kUp : look::Direction::kLeft;
    look::Direction forward = vertical ? look::Direction::kDown : look::Direction::kRight;
    draw_button(g.back, true, &back, tracked && press.part == Part::kArrowBack && press.held);
    draw_button(g.forward, false, &forward,
                tracked && press.part == Part::kArrowForward && press.held);
    if (!RectEmpty(g.thumb)) {
        RECT thumb = g.thumb;
        // While dragged, the thumb follows the mouse and not the stored position, which Track
        // itself never changes.
        if (tracked && press.part == Part::kThumb && press.thumb_offset >= 0) {
            int start = g.shaft_start + press.thumb_offset;
            thumb = Span(g, start, start + ThumbLength(vertical));
        }
        draw_button(thumb, false, nullptr, false);
    }
}

// The position travels as 16 bits: -1 arrives as 65535, and larger values lose their high bits.
void SendScroll(HWND window, bool vertical, WPARAM code, int position) {
    Send(window, vertical ? WM_VSCROLL : WM_HSCROLL, code,
         MAKELPARAM(static_cast<WORD>(position), 0));
}

// Shows or hides a bar by its style; the client area gives or takes the room.
void SetShown(HWND window, bool vertical, bool show) {
    Window* w = GetWindowObject(window);
    if (!w) return;
    DWORD bit = StyleOf(vertical);
    // Without a change of style there is no frame to recompute, so SetWindowPos is skipped.
    if (((w->style & bit) != 0) == show) return;
    w->style = show ? (w->style | bit) : (w->style & ~bit);
    SetWindowPos(window, 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Whether a press on this part repeats now: an arrow while the mouse holds it, a page
// area while the thumb has not yet reached the mouse.
bool StillPressed(const Window& w, const Press& press, POINT window_pt) {
    // Measured afresh each time, because the program may move the thumb in answer to a scroll
    // message. Once the thumb lies under the mouse the part becomes kThumb, and paging pauses.
    Geometry g = Measure(w, press.vertical);
    Part now = PartAt(g, window_pt);
    return now == press.part;
}

// The line and page codes have the same values for left and right as for up and down, so one table
// serves both bars. Track does not ask for the thumb's code here.
WPARAM CodeOf(Part part) {
    switch (part) {
        case Part::kArrowBack:
            return SB_LINEUP;
        case Part::kArrowForward:
            return SB_LINEDOWN;
        case Part::kPageBack:
            return SB_PAGEUP;
        case Part::kPageForward:
            return SB_PAGEDOWN;
        default:
            return SB_ENDSCROLL;
    }
}

POINT ToWindow(HWND window, POINT screen) {
    Window* w = GetWindowObject(window);
    if (!w) return screen;
    RECT r = ScreenWindowRect(*w);
    return POINT{screen.x - r.left, screen.y - r.top};
}

}  // namespace

bool BarRect(const Window& w, bool vertical, RECT* rect) {
    if (!(w.style & StyleOf(vertical)) || (w.style & WS_MINIMIZE)) return false;
    // The bars lie outside the client rectangle, along its right and bottom edges, so the client
    // area must already have been reduced to make room for them.
    const RECT& c = w.client;
    *rect = vertical ? RECT{c.right, c.top, c.right + nc::Metric(SM_CXVSCROLL), c.bottom}
                     : RECT{c.left, c.bottom, c.right, c.bottom + nc::Metric(SM_CYHSCROLL)};
    // In a window too small for its frame, the bar is cut at the window's edge and may vanish
    // altogether.
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    *rect = RectIntersect(*rect, RECT{0, 0, width, height});
    return !RectEmpty(*rect);
}

bool CornerRect(const Window& w, RECT* rect) {
    RECT v, h;
    if (!BarRect(w, true, &v) || !BarRect(w, false, &h)) return false;
    *rect = RECT{v.left, h.top, v.right, h.bottom};
    return true;
}

Geometry Measure(const Window& w, bool vertical) {
    Geometry g;
    g.vertical = vertical;
    if (!BarRect(w, vertical, &g.bar)) return g;
    int start = vertical ? g.bar.top : g.bar.left;
    int end = vertical ? g.bar.bottom : g.bar.right;
    int length = end - start;
    // Arrows shrink evenly on a short bar: with a metric of 16 and a length of 20, each gets 10.
    int arrow = std::min(nc::Metric(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
    g.back = Span(g, start, start + arrow);
    g.forward = Span(g, end - arrow, end);
    // The shaft takes in the black lines of both arrows.
    g.shaft_start = start + std::max(arrow - 1, 0);
    // For a bar from 0 to 100 with arrows of 16, the shaft starts at 15 and is 100 - 15 - 15 = 70
    // long. A thumb of 16 then has a travel of 54.
    g.shaft_length = std::max(0, (end - std::max(arrow - 1, 0)) - g.shaft_start);
    const ScrollBarState& s = StateOf(w, vertical);
    int travel = Travel(g);
    // Otherwise the thumb stays empty, which PaintBar and PartAt both test for.
    if (s.max > s.min && travel >= 0 && arrow > 1) {
        int o = g.shaft_start + OffsetFor(s, travel);
        g.thumb = Span(g, o, o + ThumbLength(vertical));
    }
    return g;
}

Part PartAt(const Geometry& g, POINT pt) {
    if (RectEmpty(g.bar) || !RectContains(g.bar, pt)) return Part::kNone;
    // The arrows are tested before the thumb because at either end of its travel the thumb
    // overlaps an arrow by the shared black line, and that pixel belongs to the arrow.
    if (RectContains(g.back, pt)) return Part::kArrowBack;
    if (RectContains(g.forward, pt)) return Part::kArrowForward;
    if (RectEmpty(g.thumb)) {
        // Without a thumb, the middle of the shaft parts the two page areas.
        return Along(g, pt) < g.shaft_start + g.shaft_length / 2 ? Part::kPageBack
                                                                 : Part::kPageForward;
    }
    if (RectContains(g.thumb, pt)) return Part::kThumb;
    int thumb_start = g.vertical ? g.thumb.top : g.thumb.left;
    return Along(g, pt) < thumb_start ? Part::kPageBack : Part::kPageForward;
}

void PaintBars(HDC dc, const Window& w) {
    PaintBar(dc, w, true);
    PaintBar(dc, w, false);
    RECT corner;
    if (CornerRect(w, &corner)) {
        look::FillSystem(dc, corner, COLOR_BTNFACE);
        look::Fill(dc, RECT{corner.left, corner.top, corner.right, corner.top + 1},
                   nc::SystemColour(COLOR_WINDOWFRAME));
        look::Fill(dc, RECT{corner.left, corner.top, corner.left + 1, corner.bottom},
                   nc::SystemColour(COLOR_WINDOWFRAME));
    }
}

void Redraw(HWND window, bool vertical) {
    Window* w = GetWindowObject(window);
    RECT bar;
    if (!w || !IsReallyVisible(*w) || !BarRect(*w, vertical, &bar)) return;
    RECT r = ScreenWindowRect(*w);
    Region clip = VisibleRegion(*w, true);
    // The visible region is in screen coordinates, so the bar is moved there before clipping.
    // Drawing still uses window coordinates, since the DC's origin is the window's top-left
    // corner.
    clip.Intersect(RectOffset(bar, r.left, r.top));
    if (clip.Empty()) return;
    HDC dc = AcquireDc(window, POINT{r.left, r.top}, clip);
    if (!dc) return;
    PaintBar(dc, *w, vertical);
    ReleaseWindowDc(dc);
}

// Runs until the button is released or the capture loop ends. Each message sent here may run
// program code that destroys the window, hence the repeated IsWindow checks. The scroll position
// is not stored here: the program does that with SetScrollPos when it gets the codes.
void Track(HWND window, bool vertical, POINT screen_point) {
    Window* w = GetWindowObject(window);
    if (!w) return;
    Geometry g = Measure(*w, vertical);
    POINT p = ToWindow(window, screen_point);
    Part part = PartAt(g, p);
    if (part == Part::kNone) return;

    Press saved = Current();  // a loop inside a loop (a box under a timer) keeps the outer one
    Press& press = Current();
    press = Press{window, vertical, part, true, -1};
    int grab = 0;  // where the mouse holds the thumb, from its start
    int track_pos = StateOf(*w, vertical).pos;
    if (part == Part::kThumb) {
        // If the thumb starts at 40 and is pressed at 45, grab is 5. Moving the mouse to 60 puts
        // the start at 55, so the thumb does not jump to the pointer.
        grab = Along(g, p) - (vertical ? g.thumb.top : g.thumb.left);
        press.thumb_offset = (vertical ? g.thumb.top : g.thumb.left) - g.shaft_start;
    }
    SetCapture(window);
    Redraw(window, vertical);
    if (part != Part::kThumb) {
        // The first step is sent at once, and only the later ones wait for the timer.
        SendScroll(window, vertical, CodeOf(part), 0);
        if (IsWindow(window)) SetTimer(window, kRepeatTimer, kFirstRepeatMs, nullptr);
    }
    POINT last = p;
    for (;;) {
        MSG m;
        if (!NextCapturedMessage(window, &m)) break;
        bool done = false;
        switch (m.message) {
            case WM_MOUSEMOVE:
            case WM_LBUTTONUP: {
                // Kept for the timer ticks, which test the part under the last known mouse place.
                last = ToWindow(window, m.pt);
                w = GetWindowObject(window);
                if (part == Part::kThumb) {
                    Geometry now = Measure(*w, vertical);
                    int offset =
                        std::clamp(Along(now, last) - grab - now.shaft_start, 0, Travel(now));
                    int pos = PositionFor(StateOf(*w, vertical), offset, Travel(now));
                    // Pixels and positions are compared separately. With a range of 10 over a
                    // travel of 100, going from offset 40 to 42 redraws the thumb, but both round
                    // to position 4 and no message is sent.
                    if (offset != press.thumb_offset) {
                        press.thumb_offset = offset;
                        Redraw(window, vertical);
                    }
                    if (pos != track_pos) {
                        track_pos = pos;
                        SendScroll(window, vertical, SB_THUMBTRACK, pos);
                    }
                } else if (part == Part::kArrowBack || part == Part::kArrowForward) {
                    // Sliding off the arrow lets it pop up, and coming back presses it again; the
                    // timer makes the same test before sending.
                    bool held = StillPressed(*w, press, last);
                    if (held != press.held) {
                        press.held = held;
                        Redraw(window, vertical);
                    }
                }
                // The release is first handled as a move, so the final mouse place counts.
                done = m.message == WM_LBUTTONUP;
                break;
            }
            case WM_TIMER:
                if (m.hwnd == window && m.wParam == kRepeatTimer) {
                    w = GetWindowObject(window);
                    if (part != Part::kThumb && StillPressed(*w, press, last)) {
                        SendScroll(window, vertical, CodeOf(part), 0);
                    }
                    // Setting the same timer again replaces the first long wait with the short
                    // one. It is set even when no step was sent, so repeating resumes if the mouse
                    // comes back to the part.
                    if (IsWindow(window)) SetTimer(window, kRepeatTimer, kRepeatMs, nullptr);
                } else {
                    // Other timers go on running during the press.
                    DispatchMessage(&m);
                }
                break;
            default:
                PassOnWhileCaptured(m);
                break;
        }
        if (done) break;
    }
    if (IsWindow(window)) KillTimer(window, kRepeatTimer);
    // The capture is released only if this window still holds it.
    if (GetCapture() == window) ReleaseCapture();
    // Restored before the last messages and the final Redraw, so the bar is drawn without this
    // press.
    press = saved;
    if (!IsWindow(window)) return;
    // A program that does not store this position sees the thumb go back, since the Redraw below
    // draws from the stored one.
    if (part == Part::kThumb) SendScroll(window, vertical, SB_THUMBPOSITION, track_pos);
    if (IsWindow(window)) SendScroll(window, vertical, SB_ENDSCROLL, 0);
    Redraw(window, vertical);
}

}  // namespace win::user::sb

using namespace win::user;

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    Window* w = GetWindowObject(window);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    bool vertical = bar == SB_VERT;
    ScrollBarState& s = sb::StateOf(*w, vertical);
    int old = s.pos;
    // std::clamp needs its bounds in order, so a reversed range is sorted first. With limits 0 and
    // 100, a position of 150 becomes 100.
    s.pos = std::clamp(position, std::min(s.min, s.max), std::max(s.min, s.max));
    if (redraw && s.pos != old) sb::Redraw(window, vertical);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    Window* w = GetWindowObject(window);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
    return sb::StateOf(*w, bar == SB_VERT).pos;
}

void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    Window* w = GetWindowObject(window);
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return;
    bool vertical = bar == SB_VERT;
    ScrollBarState& s = sb::StateOf(*w, vertical);
    s.min = minimum;
    s.max = maximum;
    s.pos = std::clamp(s.pos, std::min(minimum, maximum), std::max(minimum, maximum));
    // Equal limits, such as 0 and 0, hide the bar, and different ones show it again.
    bool show = minimum != maximum;
    bool shown = (w->style & (vertical ? WS_VSCROLL : WS_HSCROLL)) != 0;
    if (show != shown) {
        // Showing or hiding goes through a frame change whatever redraw says; the flag counts only
        // while the bar's visibility stays the same.
        sb::SetShown(window, vertical, show);
    } else if (redraw) {
        sb::Redraw(window, vertical);
    }
}

void GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
    Window* w = GetWindowObject(window);
    // An unknown window or bar reports 0 and 0, and either pointer may be null.
    int lo = 0, hi = 0;
    if (w && (bar == SB_HORZ || bar == SB_VERT)) {
        const ScrollBarState& s = sb::StateOf(*w, bar == SB_VERT);
        lo = s.min;
        hi = s.max;
    }
    if (minimum) *minimum = lo;
    if (maximum) *maximum = hi;
}

void ShowScrollBar(HWND window, int bar, BOOL show) {
    // Changes only the style, leaving range and position as they were. With SB_BOTH each bar
    // causes its own frame change, and SetShown looks the window up again for the second.
    if (bar == SB_HORZ || bar == SB_BOTH) sb::SetShown(window, false, show != FALSE);
    if (bar == SB_VERT || bar == SB_BOTH) sb::SetShown(window, true, show != FALSE);
}
