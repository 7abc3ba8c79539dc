// The look of menus: the bar under the caption and the popups that drop from it, in
// the system font and the system colours, "&" mnemonics underlined, the text after a
// "\t" (the accelerator) right-aligned.
#include <algorithm>
#include <string_view>

#include "platform/user/menu.h"
#include "platform/user/nonclient.h"
#include "win/gdi.h"

namespace win::user::menu {

namespace {

constexpr int kBarPad = 8;       // on either side of a bar item's text
constexpr int kItemHeight = 18;  // a popup item: the font's 16 rows and one each side
constexpr int kSeparatorHeight = 8;
constexpr int kCheckMargin = 16;  // left of a popup item's text: the check mark's room
constexpr int kRightMargin = 16;  // right of it: the arrow of a nested popup
constexpr int kAcceleratorGap = 16;
constexpr int kBorder = 1;

// The text before the tab, and after it (the accelerator).
std::string_view Label(const std::string& text) {
    return std::string_view(text).substr(0, text.find('\t'));
}
std::string_view Accelerator(const std::string& text) {
    std::size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string_view() : std::string_view(text).substr(tab + 1);
}

// The width of a text as drawn, "&" prefixes taken out.
int TextWidth(HDC dc, std::string_view text) {
    if (text.empty()) return 0;
    RECT r{0, 0, 0, 0};
    DrawText(dc, text.data(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

// A DC for measuring, with the system font.
class MeasuringDc {
  public:
    MeasuringDc() : dc_(CreateCompatibleDC(0)) {}
    ~MeasuringDc() {
        if (dc_) DeleteDC(dc_);
    }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_;
};

void Fill(HDC dc, const RECT& r, int colour) {
    HBRUSH brush = CreateSolidBrush(nc::SystemColour(colour));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void DrawLabel(HDC dc, std::string_view text, RECT r, UINT align) {
    DrawText(dc, text.data(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_TOP | align);
}

// The check mark of the time: a tick seven pixels wide, two thick.
void DrawCheck(HDC dc, int x, int y, COLORREF colour) {
    for (int i = 0; i < 3; ++i) {
        SetPixel(dc, x + i, y + 3 + i, colour);
        SetPixel(dc, x + i, y + 4 + i, colour);
    }
    for (int i = 1; i < 5; ++i) {
        SetPixel(dc, x + 2 + i, y + 5 - i, colour);
        SetPixel(dc, x + 2 + i, y + 6 - i, colour);
    }
}

// The arrow of an item that opens a nested popup: a small triangle pointing right.
void DrawArrow(HDC dc, int x, int y, COLORREF colour) {
    for (int i = 0; i < 4; ++i) {
        for (int row = -i; row <= i; ++row) SetPixel(dc, x + 3 - i, y + row, colour);
    }
}

bool Grey(const Item& item) {
    return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

// A row of the bar: SM_CYMENU holds one row and the line under the bar.
int RowHeight() {
    return nc::Metric(SM_CYMENU) - 1;
}

std::vector<RECT> LayOutBar(HMENU menu, const RECT& bar) {
    std::vector<RECT> rects;
    Menu* m = Get(menu);
    if (!m) return rects;
    MeasuringDc measure;
    int row = RowHeight();
    int x = bar.left, top = bar.top;
    for (const Item& item : m->items) {
        int w = TextWidth(measure.get(), Label(item.text)) + 2 * kBarPad;
        // An item that would pass the right edge starts the next row, as on a narrow window.
        if (x > bar.left && x + w > bar.right) {
            x = bar.left;
            top += row;
        }
        rects.push_back(RECT{x, top, x + w, top + row});
        x += w;
    }
    // From an item marked help on, the items of its row stand at the right end.
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        if (!(m->items[i].flags & MF_HELP)) continue;
        int shift = bar.right - rects.back().right;
        if (shift > 0) {
            for (std::size_t k = i; k < rects.size(); ++k) {
                if (rects[k].top == rects.back().top) rects[k] = RectOffset(rects[k], shift, 0);
            }
        }
        break;
    }
    return rects;
}

}  // namespace

int BarHeight(HWND window) {
    Window* w = GetWindowObject(window);
    if (!w || (w->style & (WS_CHILD | WS_MINIMIZE)) || !IsTopLevel(*w) || !Get(w->menu)) return 0;
    RECT outer = ScreenWindowRect(*w), client = ScreenClientRect(*w);
    int frame = client.left - outer.left;
    return BarHeightFor(w->menu, outer.right - outer.left - 2 * frame);
}

int BarHeightFor(HMENU menu, int width) {
    if (!Get(menu)) return 0;
    std::vector<RECT> rects = LayOutBar(menu, RECT{0, 0, width, 0});
    int rows = rects.empty() ? 1 : rects.back().top / RowHeight() + 1;
    return rows * RowHeight() + 1;
}

RECT ScreenBarRect(HWND window) {
    int height = BarHeight(window);
    if (!height) return RECT{0, 0, 0, 0};
    Window* w = GetWindowObject(window);
    RECT outer = ScreenWindowRect(*w), client = ScreenClientRect(*w);
    int frame = client.left - outer.left;
    return RECT{client.left, client.top - height, outer.right - frame, client.top};
}

std::vector<RECT> BarItemRects(HWND window) {
    Window* w = GetWindowObject(window);
    if (!w || !BarHeight(window)) return {};
    return LayOutBar(w->menu, ScreenBarRect(window));
}

void PaintBar(HWND window, HDC dc, const RECT& bar) {
    Window* w = GetWindowObject(window);
    if (!w || !dc || !BarHeight(window)) return;
    Menu* m = Get(w->menu);
    RECT face = bar;
    face.bottom -= 1;
    Fill(dc, face, COLOR_MENU);
    Fill(dc, RECT{bar.left, bar.bottom - 1, bar.right, bar.bottom}, COLOR_WINDOWFRAME);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, face.left, face.top, face.right, face.bottom);
    SetBkMode(dc, TRANSPARENT);
    std::vector<RECT> rects = LayOutBar(w->menu, bar);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Item& item = m->items[i];
        bool selected = (item.flags & MF_HILITE) != 0;
        if (selected) Fill(dc, rects[i], COLOR_HIGHLIGHT);
        SetTextColor(dc, nc::SystemColour(Grey(item) ? COLOR_GRAYTEXT
                                          : selected ? COLOR_HIGHLIGHTTEXT
                                                     : COLOR_MENUTEXT));
        RECT text = rects[i];
        text.left += kBarPad;
        text.top += 1;
        DrawLabel(dc, Label(item.text), text, DT_LEFT);
    }
    RestoreDC(dc, saved);
}

void RedrawBar(HWND window) {
    if (!BarHeight(window)) return;
    Window* w = GetWindowObject(window);
    if (!w || !IsReallyVisible(*w)) return;
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    RECT outer = ScreenWindowRect(*w);
    PaintBar(window, dc, RectOffset(ScreenBarRect(window), -outer.left, -outer.top));
    ReleaseDC(window, dc);
}

std::vector<RECT> PopupItemRects(HMENU menu) {
    std::vector<RECT> rects;
    Menu* m = Get(menu);
    if (!m) return rects;
    int width = PopupSize(menu).cx;
    int y = kBorder;
    for (const Item& item : m->items) {
        int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        rects.push_back(RECT{kBorder, y, width - kBorder, y + h});
        y += h;
    }
    return rects;
}

SIZE PopupSize(HMENU menu) {
    Menu* m = Get(menu);
    if (!m) return SIZE{0, 0};
    MeasuringDc measure;
    int label = 0, accelerator = 0, height = 0;
    for (const Item& item : m->items) {
        if (item.flags & MF_SEPARATOR) {
            height += kSeparatorHeight;
            continue;
        }
        height += kItemHeight;
        label = std::max(label, TextWidth(measure.get(), Label(item.text)));
        accelerator = std::max(accelerator, TextWidth(measure.get(), Accelerator(item.text)));
    }
    int width = kCheckMargin + label + (accelerator ? kAcceleratorGap + accelerator : 0) +
                kRightMargin + 2 * kBorder;
    return SIZE{width, height + 2 * kBorder};
}

void PaintPopup(HDC dc, HMENU menu, int selected) {
    Menu* m = Get(menu);
    if (!m || !dc) return;
    SIZE size = PopupSize(menu);
    RECT outer{0, 0, size.cx, size.cy};
    HBRUSH frame = CreateSolidBrush(nc::SystemColour(COLOR_WINDOWFRAME));
    FrameRect(dc, &outer, frame);
    DeleteObject(frame);
    Fill(dc, RECT{kBorder, kBorder, size.cx - kBorder, size.cy - kBorder}, COLOR_MENU);
    SetBkMode(dc, TRANSPARENT);
    std::vector<RECT> rects = PopupItemRects(menu);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Item& item = m->items[i];
        const RECT& r = rects[i];
        if (item.flags & MF_SEPARATOR) {
            int y = r.top + kSeparatorHeight / 2 - 1;
            Fill(dc, RECT{r.left, y, r.right, y + 1}, COLOR_MENUTEXT);
            continue;
        }
        bool hot = static_cast<int>(i) == selected;
        if (hot) Fill(dc, r, COLOR_HIGHLIGHT);
        COLORREF colour = nc::SystemColour(Grey(item) ? COLOR_GRAYTEXT
                                           : hot      ? COLOR_HIGHLIGHTTEXT
                                                      : COLOR_MENUTEXT);
        SetTextColor(dc, colour);
        RECT text{r.left + kCheckMargin, r.top + 1, r.right - kRightMargin, r.bottom};
        DrawLabel(dc, Label(item.text), text, DT_LEFT);
        DrawLabel(dc, Accelerator(item.text), text, DT_RIGHT);
        if (item.flags & MF_CHECKED) DrawCheck(dc, r.left + 4, r.top + 6, colour);
        if (item.flags & MF_POPUP) DrawArrow(dc, r.right - 8, r.top + 9, colour);
    }
}

}  // namespace win::user::menu
