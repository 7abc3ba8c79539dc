// The non-client area's defaults: where the client area lies inside the frame, what the
// mouse hits there, the system metrics and colours. The drawing is kept plain here.
#include "platform/user/nonclient.h"

#include "platform/user/user_dc.h"
#include "win/gdi.h"

namespace win::user::nc {

namespace {

bool HasMenuBar(const Window& w) {
    return IsTopLevel(w) && !(w.style & WS_CHILD) && (w.menu || !w.cls->menu_name.empty());
}

// The width of the frame: a sizing frame, a dialog frame or a plain border.
int FrameWidth(const Window& w, bool vertical) {
    if (w.style & WS_THICKFRAME) return Metric(vertical ? SM_CYFRAME : SM_CXFRAME);
    bool dialog =
        (w.ex_style & WS_EX_DLGMODALFRAME) || ((w.style & WS_DLGFRAME) && !(w.style & WS_BORDER));
    if (dialog) return Metric(vertical ? SM_CYDLGFRAME : SM_CXDLGFRAME);
    if (w.style & (WS_BORDER | WS_DLGFRAME)) return Metric(vertical ? SM_CYBORDER : SM_CXBORDER);
    return 0;
}

bool HasCaption(const Window& w) {
    return (w.style & WS_CAPTION) == WS_CAPTION;
}

}  // namespace

RECT ClientFromWindow(const Window& w, const RECT& r) {
    if (w.style & WS_MINIMIZE) return r;
    RECT c = r;
    int fx = FrameWidth(w, false), fy = FrameWidth(w, true);
    c.left += fx;
    c.right -= fx;
    c.top += fy;
    c.bottom -= fy;
    if (HasCaption(w)) {
        // Over a plain border the caption's height takes in the border line.
        bool plain_border = !(w.style & WS_THICKFRAME) && fy == Metric(SM_CYBORDER);
        c.top += Metric(SM_CYCAPTION) - (plain_border ? fy : 0);
    }
    if (HasMenuBar(w)) c.top += Metric(SM_CYMENU);
    if (w.style & WS_VSCROLL) c.right -= Metric(SM_CXVSCROLL);
    if (w.style & WS_HSCROLL) c.bottom -= Metric(SM_CYHSCROLL);
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    return c;
}

LRESULT HitTest(HWND window, POINT pt) {
    Window* w = GetWindowObject(window);
    if (!w) return HTNOWHERE;
    RECT r = ScreenWindowRect(*w);
    if (!RectContains(r, pt)) return HTNOWHERE;
    if (w->style & WS_MINIMIZE) return HTCAPTION;
    RECT c = ScreenClientRect(*w);
    if (RectContains(c, pt)) return HTCLIENT;
    int fx = FrameWidth(*w, false), fy = FrameWidth(*w, true);
    if (w->style & WS_THICKFRAME) {
        int corner = Metric(SM_CYCAPTION);
        bool left = pt.x < r.left + fx, right = pt.x >= r.right - fx;
        bool top = pt.y < r.top + fy, bottom = pt.y >= r.bottom - fy;
        bool near_left = pt.x < r.left + corner, near_right = pt.x >= r.right - corner;
        bool near_top = pt.y < r.top + corner, near_bottom = pt.y >= r.bottom - corner;
        if ((top && near_left) || (left && near_top)) return HTTOPLEFT;
        if ((top && near_right) || (right && near_top)) return HTTOPRIGHT;
        if ((bottom && near_left) || (left && near_bottom)) return HTBOTTOMLEFT;
        if ((bottom && near_right) || (right && near_bottom)) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    int y = r.top + fy;
    if (HasCaption(*w)) {
        bool plain_border = !(w->style & WS_THICKFRAME) && fy == Metric(SM_CYBORDER);
        if (plain_border) y -= fy;
        if (pt.y < y + Metric(SM_CYCAPTION) && pt.x >= r.left + fx && pt.x < r.right - fx) {
            return HTCAPTION;
        }
        y += Metric(SM_CYCAPTION);
    }
    if (HasMenuBar(*w) && pt.y < y + Metric(SM_CYMENU)) return HTMENU;
    if ((w->style & WS_VSCROLL) && pt.x >= c.right && pt.y >= c.top && pt.y < c.bottom) {
        return HTVSCROLL;
    }
    if ((w->style & WS_HSCROLL) && pt.y >= c.bottom && pt.x >= c.left && pt.x < c.right) {
        return HTHSCROLL;
    }
    return HTBORDER;
}

void Paint(HWND window) {
    Window* w = GetWindowObject(window);
    if (!w || !IsReallyVisible(*w) || (w->style & WS_MINIMIZE)) return;
    Region clip = VisibleRegion(*w, true);
    clip.Subtract(ScreenClientRect(*w));
    if (clip.Empty()) return;
    RECT r = ScreenWindowRect(*w);
    HDC dc = AcquireDc(window, POINT{r.left, r.top}, clip);
    FillWithSystemColour(
        dc, State().active == TopLevelOf(window) ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    ReleaseWindowDc(dc);
}

void Activate(HWND window, bool active) {
    (void)active;
    Paint(window);
}

LRESULT Mouse(HWND window, UINT message, WPARAM hit, LPARAM pt) {
    (void)window, (void)message, (void)hit, (void)pt;
    return 0;
}

LRESULT SysCommand(HWND window, WPARAM command, LPARAM lparam) {
    (void)window, (void)command, (void)lparam;
    return 0;
}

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
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
}

POINT IconSlot(int slot) {
    UserState& s = State();
    int sx = Metric(SM_CXICONSPACING), sy = Metric(SM_CYICONSPACING);
    int per_row = s.screen_width / sx;
    if (per_row < 1) per_row = 1;
    int row = slot / per_row, column = slot % per_row;
    return POINT{column * sx + (sx - Metric(SM_CXICON)) / 2,
                 s.screen_height - (row + 1) * sy + (sy - Metric(SM_CYICON)) / 4};
}

RECT IconTitleRect(const Window& w) {
    RECT icon = ScreenWindowRect(w);
    int spacing = Metric(SM_CXICONSPACING);
    int middle = (icon.left + icon.right) / 2;
    return RECT{middle - spacing / 2, icon.bottom + 2, middle + spacing / 2, icon.bottom + 20};
}

void PaintIconTitles(HDC dc) {
    UserState& s = State();
    Window* desktop = GetWindowObject(s.desktop);
    if (!dc || !desktop) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, SystemColour(COLOR_WINDOWTEXT));
    for (HWND top : desktop->children) {
        Window* w = GetWindowObject(top);
        if (!w || !(w->style & WS_MINIMIZE) || !(w->style & WS_VISIBLE) || w->text.empty()) {
            continue;
        }
        RECT r = IconTitleRect(*w);
        DrawText(dc, w->text.c_str(), static_cast<int>(w->text.size()), &r,
                 DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

int Metric(int index) {
    UserState& s = State();
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
            return s.screen_width;
        case SM_CYSCREEN:
            return s.screen_height;
        case SM_CYFULLSCREEN:
            return s.screen_height - Metric(SM_CYCAPTION);
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
            return 17;
        case SM_CYCAPTION:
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
    if (index < 0 || index >= static_cast<int>(sizeof kColours / sizeof kColours[0])) return 0;
    return kColours[index];
}

}  // namespace win::user::nc
