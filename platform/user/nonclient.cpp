// The non-client area as Windows 3.1 drew it: the frame, the caption with its system-menu
// box and minimise and maximise buttons, the menu bar's room, the scroll bars, and icons
// with their titles; what the mouse hits there and what a press on each part does.
#include "platform/user/nonclient.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/look_draw.h"
#include "platform/user/menu.h"
#include "platform/user/scrollbar.h"
#include "platform/user/user_dc.h"
#include "win/gdi.h"
#include "win/text.h"

namespace win::user::nc {

namespace {

// Derives the parts of the frame from a window's style bits, its rectangle and the fixed figures
// of Metric, and uses that geometry both to paint and to name what the mouse hits. HitTest's codes
// are what Mouse turns into WM_SYSCOMMAND, and SysCommand hands moving, sizing and scrolling to
// their tracking loops. Paint and Activate draw through DrawNonClient, which takes its rectangles
// from LayoutOf; ClientFromWindow repeats that arithmetic and has to change with it. PressedWindow
// and PressedButton carry a held caption button from its tracking loop to DrawCaption. Minimised
// windows go another way, with their titles painted on the desktop.
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Icon titles wrap onto at most this many lines of the system font; the icon stands
// this far below the top of its slot, so that its title fits under it.
constexpr std::size_t kIconTitleLines = 2;
constexpr int kIconTop = 4;
// IconTitleRect sizes the title with this and PaintIconTitles steps by it, so the two stay in
// line.
constexpr int kIconTitleLineHeight = 16;

bool HasMenuBar(const Window& w) {
    return menu::BarHeight(w.handle) > 0;
}

// The width of the frame: a sizing frame, a dialog frame or a plain border.
enum class FrameKind { kNone, kBorder, kDialog, kThick };

// The order decides where bits overlap: a sizing frame wins over the rest, and a dialog frame over
// a plain border.
FrameKind KindOf(const Window& w) {
    if (w.style & WS_THICKFRAME) return FrameKind::kThick;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so WS_DLGFRAME means a dialog frame only
    // without WS_BORDER. An ordinary captioned window therefore has a plain border, unless
    // WS_EX_DLGMODALFRAME is set.
    bool dialog =
        (w.ex_style & WS_EX_DLGMODALFRAME) || ((w.style & WS_DLGFRAME) && !(w.style & WS_BORDER));
    if (dialog) return FrameKind::kDialog;
    if (w.style & (WS_BORDER | WS_DLGFRAME)) return FrameKind::kBorder;
    return FrameKind::kNone;
}

// With vertical set this is the thickness of the top and bottom edges, otherwise that of the left
// and right ones.
int FrameWidth(const Window& w, bool vertical) {
    switch (KindOf(w)) {
        case FrameKind::kThick:
            return Metric(vertical ? SM_CYFRAME : SM_CXFRAME);
        case FrameKind::kDialog:
            return Metric(vertical ? SM_CYDLGFRAME : SM_CXDLGFRAME);
        case FrameKind::kBorder:
            return Metric(vertical ? SM_CYBORDER : SM_CXBORDER);
        case FrameKind::kNone:
            break;
    }
    return 0;
}

// Both bits have to be there; a test for non-zero would give a caption to a window with just a
// border.
bool HasCaption(const Window& w) {
    return (w.style & WS_CAPTION) == WS_CAPTION;
}

// Over a plain border the caption's height takes in the border line, as the program's
// own arithmetic for its message window expects.
bool PlainBorder(const Window& w) {
    return KindOf(w) == FrameKind::kBorder;
}

// Where the parts of the frame lie, in window coordinates.
struct Layout {
    // A part the window lacks stays an empty rectangle, which the drawing and HitTest pass over.
    RECT inner{};    // inside the frame
    RECT caption{};  // the caption bar without the black line under it
    RECT sysbox{};
    RECT minbox{};
    RECT maxbox{};
    RECT text{};  // where the title is centred
    RECT menu{};  // the menu bar without the black line under it
};

// Works downwards from the inner edge, with y as the top of the next part, and takes the caption's
// boxes off both ends until the title's room is left. A window 200 wide with a sizing frame and
// all three boxes has its inner area from 4 to 196, the system box at 4 to 22, maximise at 178 to
// 196, minimise at 159 to 177 and the title at 23 to 158.
Layout LayoutOf(const Window& w) {
    Layout l;
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    int fx = FrameWidth(w, false), fy = FrameWidth(w, true);
    l.inner = RECT{fx, fy, width - fx, height - fy};
    int y = l.inner.top;
    if (HasCaption(w)) {
        // With a sizing frame the caption runs from 4 to 23 and the next part starts at 24. With a
        // plain border it runs from 1 to 19 and the next part starts at 20, since the 20 pixels
        // are counted from the window's edge.
        int base = PlainBorder(w) ? 0 : l.inner.top;
        l.caption = RECT{l.inner.left, y, l.inner.right, base + Metric(SM_CYCAPTION) - 1};
        y = base + Metric(SM_CYCAPTION);
        int size = Metric(SM_CXSIZE);
        int left = l.caption.left, right = l.caption.right;
        if (w.style & WS_SYSMENU) {
            l.sysbox = RECT{left, l.caption.top, left + size, l.caption.bottom};
            // The extra pixel is the column of the dividing line that DrawCaption fills.
            left += size + 1;
        }
        if (w.style & WS_MAXIMIZEBOX) {
            l.maxbox = RECT{right - size, l.caption.top, right, l.caption.bottom};
            right -= size + 1;
        }
        if (w.style & WS_MINIMIZEBOX) {
            l.minbox = RECT{right - size, l.caption.top, right, l.caption.bottom};
            right -= size + 1;
        }
        // In a very narrow window the boxes may meet or cross; the title's room is then empty and
        // not inverted.
        l.text = RECT{left, l.caption.top, std::max(left, right), l.caption.bottom};
    }
    if (HasMenuBar(w)) {
        // The height of the bar depends on the width it has, so the width passed here must be the
        // one ClientFromWindow passes.
        int bar = menu::BarHeightFor(w.menu, l.inner.right - l.inner.left);
        l.menu = RECT{l.inner.left, y, l.inner.right, y + bar - 1};
    }
    return l;
}

bool Inside(const RECT& r, POINT p) {
    return !RectEmpty(r) && RectContains(r, p);
}

// Draws from the outside in: a line, the coloured band, a second line. With a frame of 4 the lines
// lie on pixels 0 and 3 and the band on 1 and 2, so the inner area begins at 4 as LayoutOf has it.
void DrawFrame(HDC dc, const Window& w, bool active) {
    int width = w.rect.right - w.rect.left, height = w.rect.bottom - w.rect.top;
    RECT whole{0, 0, width, height};
    int fx = FrameWidth(w, false), fy = FrameWidth(w, true);
    FrameKind kind = KindOf(w);
    if (kind == FrameKind::kNone) return;
    look::Outline(dc, whole, SystemColour(COLOR_WINDOWFRAME));
    if (kind == FrameKind::kBorder) return;
    // A sizing frame takes the border colours, a dialog frame those of the caption.
    int band = kind == FrameKind::kThick ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                         : (active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    COLORREF fill = SystemColour(band);
    RECT in{fx - 1, fy - 1, width - fx + 1, height - fy + 1};
    // The top and bottom strips take in the corners; the side strips fill just the height between
    // them.
    look::Fill(dc, RECT{1, 1, width - 1, in.top}, fill);
    look::Fill(dc, RECT{1, in.bottom, width - 1, height - 1}, fill);
    look::Fill(dc, RECT{1, in.top, in.left, in.bottom}, fill);
    look::Fill(dc, RECT{in.right, in.top, width - 1, in.bottom}, fill);
    look::Outline(dc, in, SystemColour(COLOR_WINDOWFRAME));
    if (kind != FrameKind::kThick) return;
    // The notches that mark where sizing by a corner begins.
    int corner = Metric(SM_CYCAPTION) + fy;
    COLORREF line = SystemColour(COLOR_WINDOWFRAME);
    // In a window no wider than two corners (48 pixels with a sizing frame) the notches would meet
    // or cross, so they are left out. The height is judged separately below.
    if (width > 2 * corner) {
        look::Fill(dc, RECT{corner, 0, corner + 1, fy}, line);
        look::Fill(dc, RECT{width - corner - 1, 0, width - corner, fy}, line);
        look::Fill(dc, RECT{corner, height - fy, corner + 1, height}, line);
        look::Fill(dc, RECT{width - corner - 1, height - fy, width - corner, height}, line);
    }
    if (height > 2 * corner) {
        look::Fill(dc, RECT{0, corner, fx, corner + 1}, line);
        look::Fill(dc, RECT{0, height - corner - 1, fx, height - corner}, line);
        look::Fill(dc, RECT{width - fx, corner, width, corner + 1}, line);
        look::Fill(dc, RECT{width - fx, height - corner - 1, width, height - corner}, line);
    }
}

// The box of the system menu: a bar like a space bar on the button face.
void DrawSystemBox(HDC dc, const RECT& box) {
    look::FillSystem(dc, box, COLOR_BTNFACE);
    // A box of 18 leaves 16 after the sides, so the bar keeps its full 13 and starts 2 pixels in;
    // a narrower box shrinks it.
    int bw = std::min(13, static_cast<int>(box.right - box.left) - 2);
    int x = box.left + (box.right - box.left - bw) / 2;
    int y = box.top + (box.bottom - box.top - 4) / 2;
    // The shadow goes first, one pixel right and down; the bar then covers it except along its
    // right and lower edges.
    look::Fill(dc, RECT{x + 1, y + 1, x + bw + 1, y + 5}, SystemColour(COLOR_BTNSHADOW));
    look::Fill(dc, RECT{x, y, x + bw, y + 4}, SystemColour(COLOR_BTNHIGHLIGHT));
    look::Outline(dc, RECT{x, y, x + bw, y + 4}, kBlack);
}

enum class Glyph { kMinimize, kMaximize, kRestore };

void DrawCaptionButton(HDC dc, const RECT& box, Glyph glyph, bool pressed) {
    look::Button(dc, box, pressed);
    // The picture moves one pixel right and down with the pressed face.
    int shift = pressed ? 1 : 0;
    int cx = (box.left + box.right - 2) / 2 + shift;
    int cy = (box.top + box.bottom - 2) / 2 + shift;
    COLORREF ink = SystemColour(COLOR_BTNTEXT);
    switch (glyph) {
        case Glyph::kMinimize:
            look::Triangle(dc, cx, cy, 4, look::Direction::kDown, ink);
            break;
        case Glyph::kMaximize:
            look::Triangle(dc, cx, cy, 4, look::Direction::kUp, ink);
            break;
        case Glyph::kRestore:
            // Restore is both triangles, 3 pixels above and below the centre.
            look::Triangle(dc, cx, cy - 3, 4, look::Direction::kUp, ink);
            look::Triangle(dc, cx, cy + 3, 4, look::Direction::kDown, ink);
            break;
    }
}

// Which caption button is held down while the mouse presses it (0 for none).
LRESULT& PressedButton() {
    // Kept outside TrackCaptionButton so that a repaint from any path while the button is held
    // draws it in its present state. It is also 0 while the mouse has slid off the button.
    static LRESULT pressed = 0;
    return pressed;
}
// Set for the whole press, even when the button shows released; DrawCaption compares it so that
// other windows' buttons stay up.
HWND& PressedWindow() {
    static HWND window = 0;
    return window;
}

void DrawCaption(HDC dc, const Window& w, const Layout& l, bool active) {
    if (!HasCaption(w)) return;
    COLORREF line = SystemColour(COLOR_WINDOWFRAME);
    look::Fill(dc, RECT{l.inner.left, l.caption.bottom, l.inner.right, l.caption.bottom + 1}, line);
    // Fills just the title's room; the boxes paint their own ground, and the columns between them
    // get the line colour.
    look::FillSystem(dc, l.text, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    bool pressed_here = PressedWindow() == w.handle;
    if (!RectEmpty(l.sysbox)) {
        DrawSystemBox(dc, l.sysbox);
        look::Fill(dc, RECT{l.sysbox.right, l.caption.top, l.sysbox.right + 1, l.caption.bottom},
                   line);
    }
    if (!RectEmpty(l.maxbox)) {
        DrawCaptionButton(dc, l.maxbox,
                          (w.style & WS_MAXIMIZE) ? Glyph::kRestore : Glyph::kMaximize,
                          pressed_here && PressedButton() == HTMAXBUTTON);
        look::Fill(dc, RECT{l.maxbox.left - 1, l.caption.top, l.maxbox.left, l.caption.bottom},
                   line);
    }
    if (!RectEmpty(l.minbox)) {
        DrawCaptionButton(dc, l.minbox, Glyph::kMinimize,
                          pressed_here && PressedButton() == HTMINBUTTON);
        look::Fill(dc, RECT{l.minbox.left - 1, l.caption.top, l.minbox.left, l.caption.bottom},
                   line);
    }
    if (w.text.empty() || RectEmpty(l.text)) return;
    // The clip, the background mode and the text colour set below are undone by RestoreDC.
    int saved = SaveDC(dc);
    // Cuts a long title at the edge of its room, so that it does not run over the buttons.
    IntersectClipRect(dc, l.text.left, l.text.top, l.text.right, l.text.bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, SystemColour(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    int length = static_cast<int>(w.text.size());
    DWORD extent = GetTextExtent(dc, w.text.c_str(), length);
    int tw = LOWORD(extent), th = HIWORD(extent);
    int avail = l.text.right - l.text.left;
    // A title too long for the bar starts at its left end.
    int x = tw <= avail ? l.text.left + (avail - tw) / 2 : l.text.left + 2;
    int y = l.text.top + (l.text.bottom - l.text.top - th) / 2;
    TextOut(dc, x, y, w.text.c_str(), length);
    RestoreDC(dc, saved);
}

// The bar and the black line under it, drawn by the menus.
void DrawMenuBar(HDC dc, const Window& w, const Layout& l) {
    if (RectEmpty(l.menu)) return;
    // The extra row gives back the line that LayoutOf took off the bar's height.
    menu::PaintBar(w.handle, dc, RECT{l.menu.left, l.menu.top, l.menu.right, l.menu.bottom + 1});
}

// Draws the non-client area (all of it, or only the caption) through a DC over the
// visible part of the window outside its client area.
void DrawNonClient(HWND window, bool caption_only) {
    Window* w = GetWindowObject(window);
    if (!w || !IsReallyVisible(*w)) return;
    Region clip = VisibleRegion(*w, true);
    // Taking out the client area keeps the frame's painting off what the window itself has drawn.
    clip.Subtract(ScreenClientRect(*w));
    RECT r = ScreenWindowRect(*w);
    Layout l = LayoutOf(*w);
    if (caption_only) {
        // The layout counts from the window's corner and the region from the screen's, hence the
        // offset. The extra row takes in the line under the caption.
        clip.Intersect(RectOffset(
            RECT{l.inner.left, l.inner.top, l.inner.right, l.caption.bottom + 1}, r.left, r.top));
    }
    if (clip.Empty()) return;
    // The DC's origin is the window's top left corner, so the rectangles of LayoutOf serve
    // unchanged.
    HDC dc = AcquireDc(window, POINT{r.left, r.top}, clip);
    if (!dc) return;
    bool active = w->nc_active;
    if (!caption_only) DrawFrame(dc, *w, active);
    DrawCaption(dc, *w, l, active);
    if (!caption_only) {
        DrawMenuBar(dc, *w, l);
        sb::PaintBars(dc, *w);
    }
    ReleaseWindowDc(dc);
}

// The press of a minimise or maximise button: it shows pressed while the mouse holds it
// over the button; true when the button was let go over it.
bool TrackCaptionButton(HWND window, LRESULT hit) {
    // Both are set before the first drawing, which shows the button going down.
    PressedWindow() = window;
    PressedButton() = hit;
    DrawNonClient(window, true);
    // With the capture the moves and the release arrive here even when the mouse has left the
    // window.
    SetCapture(window);
    bool inside = true, released = false;
    while (!released) {
        MSG m;
        if (!NextCapturedMessage(window, &m)) {
            // No message means the press was broken off; clearing inside makes the result false,
            // so no command follows.
            inside = false;
            break;
        }
        switch (m.message) {
            case WM_MOUSEMOVE:
            case WM_LBUTTONUP: {
                // Also tested on the release itself, so the place where the button is let go
                // decides, not the last move before it.
                bool now_inside = HitTest(window, m.pt) == hit;
                // Redraws on crossing the button's edge, not on each move.
                if (now_inside != inside) {
                    inside = now_inside;
                    PressedButton() = inside ? hit : 0;
                    DrawNonClient(window, true);
                }
                released = m.message == WM_LBUTTONUP;
                break;
            }
            default:
                PassOnWhileCaptured(m);
                break;
        }
    }
    // Cleared before the last drawing, which then shows the button up.
    PressedWindow() = 0;
    PressedButton() = 0;
    // The capture may have passed to another window in the meantime, and that one keeps it.
    if (GetCapture() == window) ReleaseCapture();
    // Messages passed on in the loop can have destroyed the window.
    if (IsWindow(window)) DrawNonClient(window, true);
    return inside && released;
}

// Sent as a message and not called directly, so that the window's own procedure can see the
// command first.
void Command(HWND window, WPARAM command, LPARAM lparam) {
    Send(window, WM_SYSCOMMAND, command, lparam);
}

}  // namespace

// Takes off the frame, the caption, the menu bar and the scroll bars in turn. A 200 by 100 window
// at 0, 0 with a sizing frame and a caption keeps 4 to 196 across and 24 to 96 down.
RECT ClientFromWindow(const Window& w, const RECT& r) {
    // An icon has no frame; its whole rectangle is client area.
    if (w.style & WS_MINIMIZE) return r;
    RECT c = r;
    int fx = FrameWidth(w, false), fy = FrameWidth(w, true);
    c.left += fx;
    c.right -= fx;
    c.top += fy;
    c.bottom -= fy;
    // A plain border's line is already in the 20 pixels of the caption, so the 1 added above is
    // taken back: 1 + 20 - 1 = 20.
    if (HasCaption(w)) c.top += Metric(SM_CYCAPTION) - (PlainBorder(w) ? fy : 0);
    // Measured after the frame but before the vertical scroll bar, since the menu bar runs above
    // that bar.
    if (HasMenuBar(w)) c.top += menu::BarHeightFor(w.menu, c.right - c.left);
    if (w.style & WS_VSCROLL) c.right -= Metric(SM_CXVSCROLL);
    if (w.style & WS_HSCROLL) c.bottom -= Metric(SM_CYHSCROLL);
    // A window smaller than its parts gets an empty client area, not a negative one.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

// Takes a screen point and tries the areas in a fixed order: client, sizing frame, caption, menu
// bar, scroll bars. What is left over counts as border.
LRESULT HitTest(HWND window, POINT pt) {
    Window* w = GetWindowObject(window);
    if (!w) return HTNOWHERE;
    RECT r = ScreenWindowRect(*w);
    if (!RectContains(r, pt)) return HTNOWHERE;
    // An icon is caption throughout, so a press moves it and a double click restores it in Mouse.
    if (w->style & WS_MINIMIZE) return HTCAPTION;
    RECT c = ScreenClientRect(*w);
    if (RectContains(c, pt)) return HTCLIENT;
    int fx = FrameWidth(*w, false), fy = FrameWidth(*w, true);
    // A maximised window cannot be sized, so its frame falls through to the tests below.
    if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE)) {
        int corner = Metric(SM_CYCAPTION) + fy;
        bool left = pt.x < r.left + fx, right = pt.x >= r.right - fx;
        bool top = pt.y < r.top + fy, bottom = pt.y >= r.bottom - fy;
        bool near_left = pt.x < r.left + corner, near_right = pt.x >= r.right - corner;
        bool near_top = pt.y < r.top + corner, near_bottom = pt.y >= r.bottom - corner;
        // Corners come before sides, which would otherwise claim them. With a frame of 4 a corner
        // reaches 24 pixels: a point 2 from the top and 10 from the left is HTTOPLEFT, one 30 from
        // the left is HTTOP.
        if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
        if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
        if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
        if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    Layout l = LayoutOf(*w);
    POINT p{pt.x - r.left, pt.y - r.top};
    // The bottom row is included because the line under the caption belongs to it for the mouse.
    if (HasCaption(*w) && p.y >= l.caption.top && p.y <= l.caption.bottom && p.x >= l.inner.left &&
        p.x < l.inner.right) {
        if (Inside(l.sysbox, p)) return HTSYSMENU;
        if (Inside(l.minbox, p)) return HTMINBUTTON;
        if (Inside(l.maxbox, p)) return HTMAXBUTTON;
        // Reached for the title and also for the dividing lines between the boxes.
        return HTCAPTION;
    }
    if (!RectEmpty(l.menu) && p.y >= l.menu.top && p.y <= l.menu.bottom) return HTMENU;
    RECT bar;
    if (sb::BarRect(*w, true, &bar) && RectContains(bar, p)) return HTVSCROLL;
    if (sb::BarRect(*w, false, &bar) && RectContains(bar, p)) return HTHSCROLL;
    return HTBORDER;
}

void Paint(HWND window) {
    Window* w = GetWindowObject(window);
    // A minimised window has no frame to draw: PaintIcon draws its picture and PaintIconTitles its
    // title.
    if (!w || !IsReallyVisible(*w) || (w->style & WS_MINIMIZE)) return;
    DrawNonClient(window, false);
}

void Activate(HWND window, bool active) {
    Window* w = GetWindowObject(window);
    if (!w) return;
    // Stored even when nothing can be drawn now, so that the next Paint uses the right colours.
    w->nc_active = active;
    if (!(w->style & WS_MINIMIZE)) {
        // The whole frame and not just the caption, since the band around it can change colour as
        // well.
        DrawNonClient(window, false);
    } else if (IsTopLevel(*w) && IsReallyVisible(*w)) {
        // The title under the icon belongs to the desktop, which paints it anew.
        InvalidateScreen(Region(IconTitleRect(*w)));
    }
}

LRESULT Mouse(HWND window, UINT message, WPARAM hit_code, LPARAM pt) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    // The cast through 16 bits brings back the sign of negative codes: 0xFFFE becomes -2.
    auto hit = static_cast<LRESULT>(static_cast<std::int16_t>(hit_code));
    bool iconic = (w->style & WS_MINIMIZE) != 0;
    if (message == WM_NCLBUTTONDBLCLK) {
        switch (hit) {
            case HTCAPTION:
                if (iconic) {
                    Command(window, SC_RESTORE, pt);
                } else if (w->style & WS_MAXIMIZEBOX) {
                    // A double click on the caption does the maximise button's work, so it needs
                    // that button's style bit.
                    Command(window, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, pt);
                }
                return 0;
            case HTSYSMENU:
                Command(window, SC_CLOSE, 0);
                return 0;
            default:
                // Elsewhere the second click of a double click is one more press.
                message = WM_NCLBUTTONDOWN;
                break;
        }
    }
    // Releases and moves need nothing here; the tracking loops read their own.
    if (message != WM_NCLBUTTONDOWN) return 0;
    switch (hit) {
        case HTCAPTION:
            // The low four bits of a system command are free for the hit code; SysCommand masks
            // them off to choose the case but passes the full command on to TrackMoveSize.
            Command(window, SC_MOVE + HTCAPTION, pt);
            return 0;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
            // The codes from HTLEFT (10) to HTBOTTOMRIGHT (17) become 1 to 8 in the low bits,
            // which tell TrackMoveSize the edge or corner.
            Command(window, SC_SIZE + static_cast<WPARAM>(hit - HTLEFT + 1), pt);
            return 0;
        case HTMINBUTTON:
            if (TrackCaptionButton(window, hit)) Command(window, SC_MINIMIZE, pt);
            return 0;
        case HTMAXBUTTON:
            if (TrackCaptionButton(window, hit)) {
                // Looked up again because messages handled during the press may have destroyed the
                // window or changed its style; w may no longer be valid.
                Window* x = GetWindowObject(window);
                if (x) Command(window, (x->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, pt);
            }
            return 0;
        case HTSYSMENU:
            Command(window, SC_MOUSEMENU + HTSYSMENU, pt);
            return 0;
        case HTMENU:
            Command(window, SC_MOUSEMENU + HTMENU, pt);
            return 0;
        case HTVSCROLL:
            Command(window, SC_VSCROLL + HTVSCROLL, pt);
            return 0;
        case HTHSCROLL:
            Command(window, SC_HSCROLL + HTHSCROLL, pt);
            return 0;
        default:
            return 0;
    }
}

LRESULT SysCommand(HWND window, WPARAM command, LPARAM lparam) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    // The halves are read as signed, since a point left of or above the screen is negative.
    POINT pt{LoSigned(static_cast<DWORD>(lparam)), HiSigned(static_cast<DWORD>(lparam))};
    switch (command & 0xFFF0) {
        case SC_MOVE:
            // A maximised window stays where it is.
            if (!(w->style & WS_MAXIMIZE)) TrackMoveSize(window, command, lparam);
            return 0;
        case SC_SIZE:
            // The style is tested here too, as the command can come from elsewhere than a press on
            // the frame.
            if ((w->style & WS_THICKFRAME) && !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
                TrackMoveSize(window, command, lparam);
            }
            return 0;
        case SC_VSCROLL:
            sb::Track(window, true, pt);
            return 0;
        case SC_HSCROLL:
            sb::Track(window, false, pt);
            return 0;
        default:
            // The system menu (SC_MOUSEMENU, SC_KEYMENU) opens through the menus.
            return 0;
    }
}

// Opposite edges and opposite corners share a cursor; codes outside the sizing frame get the
// arrow.
HCURSOR CursorFor(LRESULT hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT:
            return LoadCursor(0, IDC_SIZEWE);
        case HTTOP:
        case HTBOTTOM:
            return LoadCursor(0, IDC_SIZENS);
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            return LoadCursor(0, IDC_SIZENWSE);
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            return LoadCursor(0, IDC_SIZENESW);
        default:
            return LoadCursor(0, IDC_ARROW);
    }
}

void PaintIcon(HWND window) {
    PAINTSTRUCT ps;
    // Called whether or not there is an icon to draw, because BeginPaint is what clears the update
    // region; without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &ps);
    Window* w = GetWindowObject(window);
    // When the class's icon cannot be drawn, the application's icon takes its place.
    if (dc && w && !DrawIcon(dc, 0, 0, w->cls->icon)) {
        gdi::DrawIconPicture(dc, 0, 0, ApplicationIcon());
    }
    EndPaint(window, &ps);
}

// Slots run from the left along the bottom row, then up row by row. On a 640 by 480 screen 8 fit
// in a row, so slot 9 is row 1, column 1, and its icon stands at 75 + 21 = 96 and 480 - 150 + 4 =
// 334.
POINT IconSlot(int slot) {
    UserState& s = State();
    int sx = Metric(SM_CXICONSPACING), sy = Metric(SM_CYICONSPACING);
    int per_row = s.screen_width / sx;
    // On a screen narrower than one slot this keeps the division below from being by zero.
    if (per_row < 1) per_row = 1;
    int row = slot / per_row, column = slot % per_row;
    return POINT{column * sx + (sx - Metric(SM_CXICON)) / 2,
                 s.screen_height - (row + 1) * sy + kIconTop};
}

namespace {

// A title is broken as DrawText breaks words in the icon spacing: a word wider than the
// line keeps its own line and widens the title, as Windows sized its icon titles to the
// text. Two lines fit under an icon without reaching the row above, so what would go on
// further lines stays on the second, which widens the title too; only a line wider than
// the screen is cut, at its last blank that fits.
std::vector<gdi::TextLine> TitleLines(const std::string& text) {
    // Blank lines are dropped, so they use up none of the title's lines.
    auto non_empty = [](std::vector<gdi::TextLine> lines) {
        std::erase_if(lines, [](const gdi::TextLine& l) { return l.begin == l.end; });
        return lines;
    };
    std::vector<gdi::TextLine> lines =
        non_empty(gdi::BreakTextLines(0, text.data(), text.size(), Metric(SM_CXICONSPACING) - 4));
    if (lines.size() <= kIconTitleLines) return lines;
    // The text is broken afresh from where the second line began, this time to the width of the
    // screen, and the first line of that result becomes the second line of the title.
    std::size_t rest = lines[kIconTitleLines - 1].begin;
    lines.resize(kIconTitleLines - 1);
    std::vector<gdi::TextLine> last = non_empty(
        gdi::BreakTextLines(0, text.data() + rest, text.size() - rest, State().screen_width - 4));
    if (!last.empty()) {
        // The new offsets count from rest and are moved back to count from the start of the text.
        lines.push_back(gdi::TextLine{rest + last[0].begin, rest + last[0].end, last[0].width});
    }
    return lines;
}

}  // namespace

// Uses the same breaks as IconTitleRect, so the number of lines painted fits the rectangle
// measured.
std::vector<std::string> IconTitleLines(const std::string& text) {
    std::vector<std::string> out;
    for (const gdi::TextLine& l : TitleLines(text))
        out.push_back(text.substr(l.begin, l.end - l.begin));
    return out;
}

RECT IconTitleRect(const Window& w) {
    RECT icon = ScreenWindowRect(w);
    std::vector<gdi::TextLine> lines = TitleLines(w.text);
    int width = Metric(SM_CXICONSPACING);
    // The 4 pixels are the ones TitleLines holds back when it breaks the text.
    for (const gdi::TextLine& l : lines) width = std::max(width, l.width + 4);
    int middle = (icon.left + icon.right) / 2;
    // An icon without a title still gets the room of one line.
    int rows = std::max(static_cast<int>(lines.size()), 1);
    // A wide title stays on the screen.
    int left = std::clamp(middle - width / 2, 0, std::max(State().screen_width - width, 0));
    // For the icon at 334 the bottom is 366, so two lines run from 368 to 402, inside a slot that
    // ends at 405.
    return RECT{left, icon.bottom + 2, left + width, icon.bottom + 4 + rows * kIconTitleLineHeight};
}

void PaintIconTitles(HDC dc) {
    UserState& s = State();
    Window* desktop = GetWindowObject(s.desktop);
    if (!dc || !desktop) return;
    SetBkMode(dc, TRANSPARENT);
    // Titles are drawn for the desktop's own children, so a minimised child of another window gets
    // none here.
    for (HWND top : desktop->children) {
        Window* w = GetWindowObject(top);
        if (!w || !(w->style & WS_MINIMIZE) || !(w->style & WS_VISIBLE) || w->text.empty()) {
            continue;
        }
        RECT r = IconTitleRect(*w);
        std::vector<std::string> lines = IconTitleLines(w->text);
        // The active icon's title stands out in the caption's colours, as wide as its text.
        if (w->nc_active) {
            int widest = 0;
            for (const std::string& line : lines) {
                int length = static_cast<int>(line.size());
                widest = std::max(
                    widest, static_cast<int>(LOWORD(GetTextExtent(dc, line.c_str(), length))));
            }
            // The bar hugs the text with 2 pixels on either side and never grows past the
            // rectangle that Activate invalidates.
            int width = std::min(widest + 4, static_cast<int>(r.right - r.left));
            int left = (r.left + r.right - width) / 2;
            look::FillSystem(dc, RECT{left, r.top, left + width, r.bottom}, COLOR_ACTIVECAPTION);
        }
        SetTextColor(dc, SystemColour(w->nc_active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
        // One pixel is left above the first line and one below the last.
        int y = r.top + 1;
        for (const std::string& line : lines) {
            RECT row{r.left, y, r.right, y + kIconTitleLineHeight};
            DrawText(dc, line.c_str(), static_cast<int>(line.size()), &row,
                     DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
            y += kIconTitleLineHeight;
        }
    }
}

// The frame's layout, the client area and the hit test all draw on these figures, so changing one
// moves them together.
int Metric(int index) {
    UserState& s = State();
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
            return s.screen_width;
        case SM_CYSCREEN:
            return s.screen_height;
        case SM_CYFULLSCREEN:
            // The full-screen client height is the screen less a caption; the width loses nothing.
            return s.screen_height - Metric(SM_CYCAPTION);
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
            return 17;
        case SM_CYCAPTION:
            // Includes the black line under the caption, which LayoutOf takes off again.
            return 20;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 4;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
            return 18;
        case SM_CYKANJIWINDOW:
            return 0;
        case SM_MOUSEPRESENT:
            return 1;
        case SM_CXMIN:
        case SM_CXMINTRACK:
            return 100;
        case SM_CYMIN:
        case SM_CYMINTRACK:
            return 28;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXICONSPACING:
        case SM_CYICONSPACING:
            return 75;
        case SM_DBCSENABLED:
            return 1;
        default:
            return 0;
    }
}

COLORREF SystemColour(int index) {
    // The colours of a default installation.
    static const COLORREF kColours[] = {
        RGB(192, 192, 192),  // scroll bar
        RGB(192, 192, 192),  // desktop
        RGB(0, 0, 128),      // active caption
        RGB(255, 255, 255),  // inactive caption
        RGB(255, 255, 255),  // menu
        RGB(255, 255, 255),  // window
        RGB(0, 0, 0),        // window frame
        RGB(0, 0, 0),        // menu text
        RGB(0, 0, 0),        // window text
        RGB(255, 255, 255),  // caption text
        RGB(192, 192, 192),  // active border
        RGB(192, 192, 192),  // inactive border
        RGB(255, 255, 255),  // application workspace
        RGB(0, 0, 128),      // highlight
        RGB(255, 255, 255),  // highlighted text
        RGB(192, 192, 192),  // button face
        RGB(128, 128, 128),  // button shadow
        RGB(128, 128, 128),  // grey text
        RGB(0, 0, 0),        // button text
        RGB(0, 0, 0),        // inactive caption text
        RGB(255, 255, 255),  // button highlight
    };
    // An index outside the table gives 0, which is black. The entries stand in the order of the
    // COLOR_ constants, so a new one can only go at its own index.
    if (index < 0 || index >= static_cast<int>(sizeof kColours / sizeof kColours[0])) return 0;
    return kColours[index];
}

}  // namespace win::user::nc
