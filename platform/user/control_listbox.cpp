// The list box: one selection, sorted or in order, a vertical scroll bar, keys (arrows,
// pages, first letters) and the mouse, and the LB_ messages the program uses.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/user/controls.h"
#include "platform/user/user_state.h"
#include "win/kernel.h"

namespace win::user {

namespace {

// Keeps one ListState per window in Lists() and draws its items as lines of fixed height. Messages
// change the items through Insert, deletion or reset, and the selection through Select, which also
// scrolls it into view. Redraw then brings the scroll bar up to date and asks for a repaint,
// unless redrawing is off. Keys and mouse go through SelectByUser, which tells the parent; the LB_
// messages change the selection silently. Indices must fit a signed 16-bit word, since that is how
// messages carry them.
constexpr int kItemHeight = 16;
constexpr int kInset = 2;

struct Item {
    std::string text;
    DWORD data = 0;
};

// One selection at most, with -1 for none. The first line shown is item top, held between 0 and
// the count less the visible lines. The tracking flag is set from button down to button up.
struct ListState {
    std::vector<Item> items;
    int selected = -1;
    int top = 0;
    bool redraw = true;
    bool tracking = false;
    bool scroll_bar = false;  // made with WS_VSCROLL: the bar shows while items do not fit
    // The items stand in lstrcmpi order (LB_INSERTSTRING can put one anywhere), so that a
    // sorted insert may search them by halves.
    bool in_order = true;
};

// Asking for a window without a state makes a default one. WM_NCDESTROY erases the state, so a
// reference must not be used after it.
std::map<HWND, ListState>& Lists() {
    static std::map<HWND, ListState> lists;
    return lists;
}

DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
}

int Visible(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    // Whole lines only, and at least 1, so that page sizes and scroll limits stay usable in a very
    // low box. A height of 100 gives 6.
    return std::max(1, (r.bottom - r.top) / kItemHeight);
}

int Count(const ListState& s) {
    return static_cast<int>(s.items.size());
}

void UpdateScrollBar(HWND h, ListState& s) {
    if (!s.scroll_bar || !s.redraw) return;
    // The range ends at the highest allowed top: 20 items with 6 visible give 14. When everything
    // fits it is 0 to 0, which hides the bar.
    int max = std::max(0, Count(s) - Visible(h));
    int lo = 0, hi = 0;
    GetScrollRange(h, SB_VERT, &lo, &hi);
    if (lo != 0 || hi != max) SetScrollRange(h, SB_VERT, 0, max, FALSE);
    if (GetScrollPos(h, SB_VERT) != s.top) SetScrollPos(h, SB_VERT, s.top, TRUE);
}

// While redrawing is off neither the bar nor the screen is touched; WM_SETREDRAW calls this once
// when it comes back on.
void Redraw(HWND h) {
    ListState& s = Lists()[h];
    UpdateScrollBar(h, s);
    if (s.redraw) InvalidateRect(h, nullptr, TRUE);
}

void SetTop(HWND h, int top) {
    ListState& s = Lists()[h];
    // A request out of range is clamped rather than refused, so callers may pass s.top - 1 at the
    // top or the full count for the bottom.
    top = std::clamp(top, 0, std::max(0, Count(s) - Visible(h)));
    if (top == s.top) return;
    s.top = top;
    Redraw(h);
}

void ShowItem(HWND h, int index) {
    ListState& s = Lists()[h];
    if (index < 0) return;
    if (index < s.top) {
        SetTop(h, index);
    } else if (index >= s.top + Visible(h)) {
        // Scrolls just far enough to make the item the last whole line: with 6 visible, item 8
        // gives top 3.
        SetTop(h, index - Visible(h) + 1);
    }
}

// An index out of range clears the selection. The item is scrolled into view even when it was
// already selected; the result tells only whether the selection changed.
bool Select(HWND h, int index) {
    ListState& s = Lists()[h];
    if (index < -1 || index >= Count(s)) index = -1;
    bool changed = s.selected != index;
    s.selected = index;
    ShowItem(h, index);
    if (changed) Redraw(h);
    return changed;
}

void SelectByUser(HWND h, int index) {
    // The parent hears of a real change only, so dragging within one line sends a single
    // LBN_SELCHANGE.
    if (Select(h, index) && (StyleOf(h) & LBS_NOTIFY)) Notify(h, LBN_SELCHANGE);
}

// Case does not count: ASCII letters are folded, double-byte characters compared whole.
bool StartsWith(const std::string& text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    std::string a = text.substr(0, prefix.size()), b(prefix);
    AnsiLower(a.data());
    AnsiLower(b.data());
    return a == b;
}

int Find(const ListState& s, int after, std::string_view prefix) {
    int n = Count(s);
    if (n == 0) return static_cast<int>(LB_ERR);
    // Starts after the given item and wraps, so that item is tried last: of 5 items, after 3 tries
    // 4, 0, 1, 2, 3. An index out of range starts at 0.
    int start = after < 0 || after >= n ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        if (StartsWith(s.items[static_cast<std::size_t>(i)].text, prefix)) return i;
    }
    return static_cast<int>(LB_ERR);
}

LRESULT Insert(HWND h, int index, const char* text) {
    ListState& s = Lists()[h];
    // Stops at 32767 items, so that each index still fits the signed 16-bit value the messages
    // use.
    if (Count(s) >= 0x7FFF) return LB_ERRSPACE;
    Item item{text ? text : "", 0};
    // A negative index, or one past the end, appends.
    if (index < 0 || index > Count(s)) index = Count(s);
    auto at = s.items.begin() + index;
    // The items were in order until now, so comparing with the two neighbours is enough. Once
    // lost, the flag returns only with LB_RESETCONTENT. The test must precede the insert, which
    // invalidates the iterator.
    if (s.in_order &&
        ((at != s.items.begin() && lstrcmpi(at[-1].text.c_str(), item.text.c_str()) > 0) ||
         (at != s.items.end() && lstrcmpi(item.text.c_str(), at->text.c_str()) > 0))) {
        s.in_order = false;
    }
    s.items.insert(at, item);
    // The selection stays on the same item: with 3 selected, an insert at 2 makes it 4. No
    // selection, -1, is below any index and stays.
    if (s.selected >= index) ++s.selected;
    Redraw(h);
    return index;
}

int ItemAt(HWND h, int y) {
    ListState& s = Lists()[h];
    // Division rounds towards zero, so -5 / 16 would give the first line; a y above the box is
    // therefore taken as the item before top. Dragging outside thus scrolls, since selecting that
    // item brings it into view.
    int i = s.top + (y < 0 ? -1 : y / kItemHeight);
    return std::clamp(i, 0, std::max(0, Count(s) - 1));
}

void Paint(HWND h, HDC dc) {
    ListState& s = Lists()[h];
    RECT r;
    GetClientRect(h, &r);
    HBRUSH brush = ControlColours(h, dc, CTLCOLOR_LISTBOX);
    FillRect(dc, &r, brush);
    SetBkMode(dc, TRANSPARENT);
    COLORREF normal = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    bool focused = GetFocus() == h;
    // Runs until a line starts below the client area, so a last line that shows in part is drawn
    // too.
    for (int i = s.top; i < Count(s); ++i) {
        int y = (i - s.top) * kItemHeight;
        if (y >= r.bottom) break;
        RECT line{r.left, y, r.right, y + kItemHeight};
        const std::string& text = s.items[static_cast<std::size_t>(i)].text;
        if (i == s.selected) {
            FillSolid(dc, line, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, normal);
        }
        TextOut(dc, kInset, y, text.c_str(), static_cast<int>(text.size()));
        if (i == s.selected && focused) DrawFocusDots(dc, line);
    }
    // With nothing selected the focus is shown on the first line.
    if (focused && s.selected < 0) {
        DrawFocusDots(dc, RECT{r.left, r.top, r.right, r.top + kItemHeight});
    }
}

}  // namespace

LRESULT ListBoxProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_NCCREATE:
            Lists()[h] = ListState{};
            return DefWindowProc(h, message, wparam, lparam);
        case WM_CREATE:
            Lists()[h].redraw = !(StyleOf(h) & LBS_NOREDRAW);
            // Kept from creation, so the later showing or hiding of the bar does not depend on the
            // style at that time.
            Lists()[h].scroll_bar = (StyleOf(h) & WS_VSCROLL) != 0;
            if (!(StyleOf(h) & LBS_NOINTEGRALHEIGHT)) {
                // Whole items only: the box loses what a part of one would take.
                RECT c, w;
                GetClientRect(h, &c);
                GetWindowRect(h, &w);
                // A client height of 100 has a part of 4, so the window becomes 4 pixels lower in
                // height. A box of one line or less keeps its size.
                if (int part = c.bottom % kItemHeight; part && c.bottom > kItemHeight) {
                    SetWindowPos(h, 0, 0, 0, w.right - w.left, w.bottom - w.top - part,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
            }
            UpdateScrollBar(h, Lists()[h]);
            return 0;
        case WM_NCDESTROY:
            Lists().erase(h);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING: {
            ListState& s = Lists()[h];
            const char* text = LParamTo<const char>(lparam);
            int index = Count(s);
            if (StyleOf(h) & LBS_SORT) {
                // After the last item that does not sort after the text.
                const char* key = text ? text : "";
                auto after = [](const char* t, const Item& item) {
                    return lstrcmpi(item.text.c_str(), t) > 0;
                };
                // upper_bound needs sorted items. Equal texts go after those already there: "b"
                // added to a, b, b, c gets index 3.
                if (s.in_order) {
                    index = static_cast<int>(
                        std::upper_bound(s.items.begin(), s.items.end(), key, after) -
                        s.items.begin());
                } else {
                    // Out of order, a search by halves could miss the place, so the items are
                    // tried one by one up to the first that sorts after the text.
                    index = 0;
                    while (index < Count(s) &&
                           !after(key, s.items[static_cast<std::size_t>(index)])) {
                        ++index;
                    }
                }
            }
            return Insert(h, index, text);
        }
        case LB_INSERTSTRING:
            // The word 0xFFFF becomes -1 here and appends. LBS_SORT plays no part in this message.
            return Insert(h, static_cast<std::int16_t>(wparam), LParamTo<const char>(lparam));
        case LB_DELETESTRING: {
            ListState& s = Lists()[h];
            int i = static_cast<std::int16_t>(wparam);
            if (i < 0 || i >= Count(s)) return LB_ERR;
            s.items.erase(s.items.begin() + i);
            // Deleting the selected item leaves no selection, without a notice to the parent; an
            // item further down moves up by one.
            if (s.selected == i) {
                s.selected = -1;
            } else if (s.selected > i) {
                --s.selected;
            }
            // A shorter list may no longer reach down to the old top: 20 items with 6 visible and
            // top 14 become 19, and top goes to 13.
            s.top = std::clamp(s.top, 0, std::max(0, Count(s) - Visible(h)));
            Redraw(h);
            return Count(s);
        }
        case LB_RESETCONTENT: {
            ListState& s = Lists()[h];
            s.items.clear();
            s.in_order = true;
            s.selected = -1;
            s.top = 0;
            Redraw(h);
            return 0;
        }
        case LB_SETCURSEL: {
            int i = static_cast<std::int16_t>(wparam);
            Select(h, i);
            // Clearing the selection with -1 works but still returns LB_ERR.
            return i < 0 || i >= Count(Lists()[h]) ? LB_ERR : i;
        }
        case LB_GETCURSEL: {
            int i = Lists()[h].selected;
            return i < 0 ? LB_ERR : i;
        }
        case LB_GETSEL: {
            int i = static_cast<std::int16_t>(wparam);
            if (i < 0 || i >= Count(Lists()[h])) return LB_ERR;
            return Lists()[h].selected == i ? 1 : 0;
        }
        case LB_GETTEXT: {
            ListState& s = Lists()[h];
            int i = static_cast<std::int16_t>(wparam);
            char* out = LParamTo<char>(lparam);
            if (i < 0 || i >= Count(s) || !out) return LB_ERR;
            const std::string& text = s.items[static_cast<std::size_t>(i)].text;
            // The closing zero is copied too, so the buffer needs one byte more than LB_GETTEXTLEN
            // reports.
            std::memcpy(out, text.c_str(), text.size() + 1);
            return static_cast<LRESULT>(text.size());
        }
        case LB_GETTEXTLEN: {
            ListState& s = Lists()[h];
            int i = static_cast<std::int16_t>(wparam);
            if (i < 0 || i >= Count(s)) return LB_ERR;
            return static_cast<LRESULT>(s.items[static_cast<std::size_t>(i)].text.size());
        }
        case LB_GETCOUNT:
            return Count(Lists()[h]);
        case LB_FINDSTRING: {
            const char* prefix = LParamTo<const char>(lparam);
            return Find(Lists()[h], static_cast<std::int16_t>(wparam), prefix ? prefix : "");
        }
        case LB_SELECTSTRING: {
            const char* prefix = LParamTo<const char>(lparam);
            int i = Find(Lists()[h], static_cast<std::int16_t>(wparam), prefix ? prefix : "");
            // Without a match the selection stays as it was.
            if (i >= 0) Select(h, i);
            return i;
        }
        case LB_DIR: {
            const char* pattern = LParamTo<const char>(lparam);
            // The names come back to this box as LB_ADDSTRING messages, so LBS_SORT applies to
            // them. Items already there are kept.
            return FillDirectoryList(h, wparam, pattern ? pattern : "*.*");
        }
        case LB_GETTOPINDEX:
            return Lists()[h].top;
        case LB_SETTOPINDEX: {
            int i = static_cast<std::int16_t>(wparam);
            // Index 0 is accepted even for an empty list. A valid index near the end is still
            // clamped by SetTop: of 20 items with 6 visible, 18 gives 14.
            if (i < 0 || i >= std::max(1, Count(Lists()[h]))) return LB_ERR;
            SetTop(h, i);
            return 0;
        }
        case LB_GETITEMDATA:
        case LB_SETITEMDATA: {
            ListState& s = Lists()[h];
            int i = static_cast<std::int16_t>(wparam);
            if (i < 0 || i >= Count(s)) return LB_ERR;
            Item& item = s.items[static_cast<std::size_t>(i)];
            if (message == LB_GETITEMDATA) return static_cast<LRESULT>(item.data);
            item.data = static_cast<DWORD>(lparam);
            return 0;
        }
        case LB_GETITEMRECT: {
            ListState& s = Lists()[h];
            int i = static_cast<std::int16_t>(wparam);
            RECT* out = LParamTo<RECT>(lparam);
            if (i < 0 || i >= Count(s) || !out) return LB_ERR;
            RECT c;
            GetClientRect(h, &c);
            // An item scrolled out of view gets a rectangle outside the client area: item 2 with
            // top 5 starts at -48.
            int y = (i - s.top) * kItemHeight;
            *out = RECT{c.left, y, c.right, y + kItemHeight};
            return 0;
        }
        case WM_SETREDRAW: {
            ListState& s = Lists()[h];
            s.redraw = wparam != 0;
            // One repaint covers whatever changed while redrawing was off, the scroll bar
            // included.
            if (s.redraw) Redraw(h);
            return 0;
        }
        case WM_VSCROLL: {
            ListState& s = Lists()[h];
            // A page is one line less than the box shows, so a line of the old page stays in view:
            // 6 visible scroll by 5.
            int page = std::max(1, Visible(h) - 1);
            switch (wparam) {
                case SB_LINEUP:
                    SetTop(h, s.top - 1);
                    break;
                case SB_LINEDOWN:
                    SetTop(h, s.top + 1);
                    break;
                case SB_PAGEUP:
                    SetTop(h, s.top - page);
                    break;
                case SB_PAGEDOWN:
                    SetTop(h, s.top + page);
                    break;
                case SB_THUMBPOSITION:
                case SB_THUMBTRACK:
                    // The thumb's position comes in the low word of lparam and is the new top item
                    // itself, as the range counts items.
                    SetTop(h, LoSigned(static_cast<DWORD>(lparam)));
                    break;
                case SB_TOP:
                    SetTop(h, 0);
                    break;
                case SB_BOTTOM:
                    SetTop(h, Count(s));
                    break;
                default:
                    break;
            }
            return 0;
        }
        case WM_KEYDOWN: {
            ListState& s = Lists()[h];
            int n = Count(s);
            if (n == 0) return 0;
            int cur = s.selected, page = std::max(1, Visible(h) - 1);
            int to = cur;
            switch (wparam) {
                case VK_UP:
                case VK_LEFT:
                    // With no selection an arrow or page key picks the first item instead of
                    // moving.
                    to = cur < 0 ? 0 : cur - 1;
                    break;
                case VK_DOWN:
                case VK_RIGHT:
                    to = cur < 0 ? 0 : cur + 1;
                    break;
                case VK_PRIOR:
                    to = cur < 0 ? 0 : cur - page;
                    break;
                case VK_NEXT:
                    to = cur < 0 ? 0 : cur + page;
                    break;
                case VK_HOME:
                    to = 0;
                    break;
                case VK_END:
                    to = n - 1;
                    break;
                default:
                    return 0;
            }
            // Moves past either end stop at the first or last item, and a key that changes nothing
            // sends no notice.
            SelectByUser(h, std::clamp(to, 0, n - 1));
            return 0;
        }
        case WM_CHAR: {
            // The next item that starts with the letter.
            auto c = static_cast<unsigned char>(wparam);
            if (c < 0x20 || cp932::IsLeadByte(c)) return 0;
            char one[2] = {static_cast<char>(c), 0};
            ListState& s = Lists()[h];
            // The search starts after the selection, so typing the same letter again steps through
            // its items and then wraps. If the selected item is the only match, it comes back and
            // nothing changes.
            int i = Find(s, s.selected, one);
            if (i >= 0) SelectByUser(h, i);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            ListState& s = Lists()[h];
            // The focus is taken even by an empty list; the item is chosen after that, once the
            // focus handlers have run.
            if (GetFocus() != h) SetFocus(h);
            if (Count(s) == 0) return 0;
            s.tracking = true;
            // Capture keeps the mouse moves coming when the pointer leaves the box during a drag.
            SetCapture(h);
            SelectByUser(h, ItemAt(h, HiSigned(static_cast<DWORD>(lparam))));
            return 0;
        }
        case WM_MOUSEMOVE: {
            ListState& s = Lists()[h];
            if (!s.tracking || Count(s) == 0) return 0;
            int y = HiSigned(static_cast<DWORD>(lparam));
            int i = ItemAt(h, y);
            SelectByUser(h, i);
            return 0;
        }
        case WM_LBUTTONUP: {
            ListState& s = Lists()[h];
            if (s.tracking && GetCapture() == h) ReleaseCapture();
            s.tracking = false;
            return 0;
        }
        case WM_LBUTTONDBLCLK: {
            ListState& s = Lists()[h];
            if (Count(s) == 0) return 0;
            // The item is selected before LBN_DBLCLK goes out, so the parent's handler can ask for
            // the selection.
            SelectByUser(h, ItemAt(h, HiSigned(static_cast<DWORD>(lparam))));
            if (StyleOf(h) & LBS_NOTIFY) Notify(h, LBN_DBLCLK);
            return 0;
        }
        case WM_SETFOCUS:
            DialogControlFocused(h);
            Redraw(h);
            if (StyleOf(h) & LBS_NOTIFY) Notify(h, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            Redraw(h);
            if (StyleOf(h) & LBS_NOTIFY) Notify(h, LBN_KILLFOCUS);
            return 0;
        case WM_SIZE:
            // Passing the present top clamps it again, as a taller box allows a smaller highest
            // top. SetTop returns early when nothing moves, so the bar's range is brought up to
            // date separately below.
            SetTop(h, Lists()[h].top);
            UpdateScrollBar(h, Lists()[h]);
            return 0;
        case WM_ERASEBKGND:
            // Paint fills the background itself, so nothing is erased beforehand.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            if (dc) Paint(h, dc);
            EndPaint(h, &ps);
            return 0;
        }
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

}  // namespace win::user
