// The menu loop: a modal loop over the one queue (timers, painting and posted messages
// go on under it) that takes the mouse and the keyboard while a menu is up. The bar's
// entries are the system menu (when the window has one) and then the bar's items.
#include <algorithm>

#include "platform/user/menu.h"
#include "platform/user/nonclient.h"
#include "platform/user/user_backend.h"
#include "win/gdi.h"

namespace win::user::menu {

namespace {

// The class name Windows itself uses for menu windows, so a search for a menu by its class name
// finds these popups too.
constexpr char kPopupClass[] = "#32768";

// One open popup. Tracker keeps these as a stack: level 0 hangs from the bar (or is the
// TrackPopupMenu popup), and level k + 1 was opened from the selected item of level k.
struct Level {
    HMENU menu = 0;
    HWND window = 0;
    // Index into the menu's items, -1 for none. SelectItem copies it to the popup's window word 2,
    // which is what PopupProc paints from.
    int selected = -1;
    POINT origin{};  // the popup's top-left, screen coordinates
    // Handed on to nested popups, so a choice at any depth under the system menu is still posted
    // as WM_SYSCOMMAND.
    bool system = false;
};

// The state of one menu session, held on the stack of SysCommand or TrackPopupMenu and passed
// through the functions below. Menus are kept as handles and looked up again with Get, because the
// owner's handlers run during the session and may change or destroy them.
struct Tracker {
    HWND owner = 0;
    HMENU bar = 0;     // 0 for TrackPopupMenu
    HMENU system = 0;  // the first entry of the bar when not 0
    // With a system menu, entry 0 is the system box and bar item i is entry i + 1; without one,
    // entry and item index are the same. -1 means none.
    int entry = -1;    // the bar entry selected
    std::vector<Level> levels;
    bool popup_only = false;
    bool right_button = false;  // TrackPopupMenu with TPM_RIGHTBUTTON
    // Starts out true when the press that opened the menu came before the loop, so that its
    // release still counts.
    bool button_down = false;
    bool alt_down = false;  // Alt or F10 went down inside the loop: its release ends it
    DWORD system_opened_at = 0;
    bool system_opened_by_mouse = false;
    // Ends the loop. With chosen also set, Run posts the command; done alone is a cancel.
    bool done = false;
    bool chosen = false;
    bool system_command = false;
    UINT command = 0;
};

// Above 0 while Run is active. StartBar and TrackPopupMenu test it to refuse a second menu inside
// the first.
int g_loops = 0;

int EntryCount(const Tracker& t) {
    Menu* m = Get(t.bar);
    return (t.system ? 1 : 0) + (m ? static_cast<int>(m->items.size()) : 0);
}

bool IsSystemEntry(const Tracker& t, int e) {
    return t.system && e == 0;
}

// Null for the system entry, which has no Item, and for an entry out of range. The pointer goes
// into the menu's item vector, so a change to the items can invalidate it.
Item* EntryItem(const Tracker& t, int e) {
    Menu* m = Get(t.bar);
    int i = e - (t.system ? 1 : 0);
    if (!m || i < 0 || i >= static_cast<int>(m->items.size())) return nullptr;
    return &m->items[static_cast<std::size_t>(i)];
}

// A result of 0 covers a command on the bar as well as an entry that does not exist; callers then
// turn to ChooseEntry, which sorts out the two.
HMENU EntryPopup(const Tracker& t, int e) {
    if (IsSystemEntry(t, e)) return t.system;
    Item* item = EntryItem(t, e);
    return item && (item->flags & MF_POPUP) ? item->popup : 0;
}

RECT SystemBoxRect(HWND window) {
    Window* w = GetWindowObject(window);
    if (!w) return RECT{0, 0, 0, 0};
    RECT outer = ScreenWindowRect(*w);
    // A minimized window is just its icon, and the whole icon acts as the system box.
    if (w->style & WS_MINIMIZE) return outer;
    RECT client = ScreenClientRect(*w);
    // The frame is measured on the left side, since at the top the caption and the bar also lie
    // between the outer and client edges. With outer corner (100, 50), client left 104, SM_CXSIZE
    // 18 and SM_CYCAPTION 20, the box is (104, 54) to (122, 73).
    int frame = client.left - outer.left;
    return RECT{outer.left + frame, outer.top + frame, outer.left + frame + nc::Metric(SM_CXSIZE),
                outer.top + frame + nc::Metric(SM_CYCAPTION) - 1};
}

RECT EntryRect(const Tracker& t, int e) {
    if (IsSystemEntry(t, e)) return SystemBoxRect(t.owner);
    std::vector<RECT> rects = BarItemRects(t.owner);
    int i = e - (t.system ? 1 : 0);
    if (i < 0 || i >= static_cast<int>(rects.size())) return RECT{0, 0, 0, 0};
    return rects[static_cast<std::size_t>(i)];
}

// The system box shows its selection inverted.
void InvertSystemBox(HWND window) {
    Window* w = GetWindowObject(window);
    if (!w || !IsReallyVisible(*w)) return;
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    RECT outer = ScreenWindowRect(*w);
    // A window DC has its origin at the window's top-left corner, so the screen rectangle is
    // shifted: a box at 104 in a window at 100 is drawn at 4.
    RECT box = RectOffset(SystemBoxRect(window), -outer.left, -outer.top);
    // Inverting twice restores the pixels, so SelectEntry uses this same call to mark the box and
    // to unmark it.
    InvertRect(dc, &box);
    ReleaseDC(window, dc);
}

// Grey items pass: they can be highlighted and reported to the owner, and it is Choose that turns
// them down.
bool Selectable(const Item& item) {
    return !(item.flags & MF_SEPARATOR);
}

bool Grey(const Item& item) {
    return (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

// Builds WM_MENUSELECT: a popup item is named by its menu handle, a command by its id, and the
// high word of lParam is the menu that holds it. MF_HILITE is added here because SelectItem does
// not store it in the item's flags.
void SendSelect(Tracker& t, const Item& item, HMENU holder, bool system, bool mouse) {
    UINT flags = static_cast<UINT>((item.flags & ~MF_HILITE) | MF_HILITE |
                                   (system ? MF_SYSMENU : 0) | (mouse ? MF_MOUSESELECT : 0));
    WPARAM what = (item.flags & MF_POPUP) ? item.popup : item.id;
    Send(t.owner, WM_MENUSELECT, what, MAKELONG(flags, holder));
}

void SelectEntry(Tracker& t, int e, bool mouse) {
    // Without this test the system box would be inverted twice, and the owner would get a repeated
    // WM_MENUSELECT while the mouse stays on one entry.
    if (e == t.entry) return;
    if (t.entry >= 0) {
        if (IsSystemEntry(t, t.entry)) {
            InvertSystemBox(t.owner);
        } else if (Item* old = EntryItem(t, t.entry)) {
            old->flags &= ~MF_HILITE;
        }
    }
    t.entry = e;
    if (e >= 0) {
        if (IsSystemEntry(t, e)) {
            InvertSystemBox(t.owner);
            // The system menu has no Item to take flags from, so they are put together here, and
            // its handle stands both for the item and for the menu holding it.
            UINT flags = MF_POPUP | MF_SYSMENU | MF_HILITE | (mouse ? MF_MOUSESELECT : 0);
            Send(t.owner, WM_MENUSELECT, t.system, MAKELONG(flags, t.system));
        } else if (Item* item = EntryItem(t, e)) {
            item->flags |= MF_HILITE;
            // The bar is redrawn before the owner is told, so the new highlight is on screen while
            // the owner's handler runs.
            RedrawBar(t.owner);
            SendSelect(t, *item, t.bar, false, mouse);
            return;
        }
    }
    // Reached for the system box and for -1, where the redraw takes away the highlight of the old
    // bar item.
    RedrawBar(t.owner);
}

LRESULT PopupProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            // Word 0 is the menu and word 2 the selected index. The cast to a signed 16-bit value
            // turns the stored 0xFFFF back into -1, no selection.
            PaintPopup(dc, GetWindowWord(h, 0), static_cast<std::int16_t>(GetWindowWord(h, 2)));
            EndPaint(h, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the erase as done, so the background is not filled before PaintPopup draws
            // and the popup does not flicker as the selection moves.
            return 1;
        case WM_MOUSEACTIVATE:
            // A click in the popup must not take activation from the owner, whose window should go
            // on looking active while its menu is up.
            return MA_NOACTIVATE;
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

void RegisterPopupClass() {
    WNDCLASS wc{};
    if (GetClassInfo(0, kPopupClass, &wc)) return;
    // CS_SAVEBITS asks for the pixels under the popup to be kept, so that closing it need not make
    // the windows below repaint.
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = PopupProc;
    // Room for the two 16-bit words at offsets 0 and 2 that Open and SelectItem write and
    // PopupProc reads.
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kPopupClass;
    RegisterClass(&wc);
}

// Moves the highlight in level k, which must be open. An i of -1 clears it without a
// WM_MENUSELECT; an i that is already selected does nothing.
void SelectItem(Tracker& t, std::size_t k, int i, bool mouse) {
    Level& level = t.levels[k];
    if (level.selected == i) return;
    level.selected = i;
    SetWindowWord(level.window, 2, static_cast<WORD>(i));
    InvalidateRect(level.window, nullptr, FALSE);
    // Paints at once. Left to the queue, WM_PAINT would wait behind other messages and the
    // highlight would lag behind the mouse.
    UpdateWindow(level.window);
    Menu* m = Get(level.menu);
    if (m && i >= 0)
        SendSelect(t, m->items[static_cast<std::size_t>(i)], level.menu, level.system, mouse);
}

// The next item from `from` in direction step that can be selected; -1 when none.
int NextItem(HMENU menu, int from, int step) {
    Menu* m = Get(menu);
    if (!m || m->items.empty()) return -1;
    int n = static_cast<int>(m->items.size());
    int i = from;
    for (int tries = 0; tries < n; ++tries) {
        // From -1 the search starts at the near end; otherwise adding n keeps the remainder from
        // going negative. With 3 items, up from item 0 gives (0 - 1 + 3) % 3 = 2. The limit of n
        // tries ends the search in a menu of separators only.
        i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
        if (Selectable(m->items[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

// Closes levels k and deeper, deepest first, so CloseFrom(t, 0) closes all the popups.
void CloseFrom(Tracker& t, std::size_t k) {
    while (t.levels.size() > k) {
        HWND window = t.levels.back().window;
        // The level leaves the stack before its window is destroyed, so code run by the
        // destruction does not find a level with a dying window. The window may already be gone if
        // the owner was destroyed.
        t.levels.pop_back();
        if (IsWindow(window)) DestroyWindow(window);
    }
}

// Opens popup menu at (x, y); above the anchor's top instead when it would leave the
// screen at the bottom.
void Open(Tracker& t, HMENU menu, POINT at, int anchor_top, int index, bool system,
          bool select_first) {
    // On any failure Open returns without pushing a level; a caller that needs to know looks at
    // t.levels.
    if (!Get(menu)) return;
    if (system) SyncSystemMenu(t.owner, menu);
    // The owner may add, remove or grey items in answer to this, so the size is taken afterwards.
    // It may also destroy itself or the menu, hence the checks that follow.
    Send(t.owner, WM_INITMENUPOPUP, menu, MAKELONG(static_cast<WORD>(index), system ? 1 : 0));
    if (!IsWindow(t.owner) || !Get(menu)) return;
    SIZE size = PopupSize(menu);
    int sw = nc::Metric(SM_CXSCREEN), sh = nc::Metric(SM_CYSCREEN);
    // On a 480-high screen, a popup 100 high at y 400 with its anchor at 380 would end at 500, so
    // it moves to 280. If there is no room above either, the clamp below pushes it up to 380, over
    // the anchor.
    if (at.y + size.cy > sh && anchor_top - size.cy >= 0) at.y = anchor_top - size.cy;
    // The outer max wins, so a popup larger than the screen keeps its top-left corner visible.
    at.x = std::max(0, std::min(at.x, sw - size.cx));
    at.y = std::max(0, std::min(at.y, sh - size.cy));
    RegisterPopupClass();
    HWND window = CreateWindowEx(0, kPopupClass, "", WS_POPUP, at.x, at.y, size.cx, size.cy,
                                 t.owner, 0, 0, nullptr);
    if (!window) return;
    // Both words must be set before the window is shown, because the first paint reads them.
    // 0xFFFF stands for no selection.
    SetWindowWord(window, 0, menu);
    SetWindowWord(window, 2, 0xFFFF);
    t.levels.push_back(Level{menu, window, -1, at, system});
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateWindow(window);
    if (select_first) SelectItem(t, t.levels.size() - 1, NextItem(menu, -1, 1), false);
}

void OpenEntry(Tracker& t, int e, bool select_first) {
    HMENU popup = EntryPopup(t, e);
    if (!popup) return;
    RECT r = EntryRect(t, e);
    bool system = IsSystemEntry(t, e);
    Window* w = GetWindowObject(t.owner);
    POINT at{r.left, r.bottom};
    // The owner expects a position in its bar, not an entry number: with a system menu, entry 2 is
    // bar item 1.
    int index = system ? 0 : e - (t.system ? 1 : 0);
    if (system && w && (w->style & WS_MINIMIZE)) {
        // An icon's menu opens above it.
        at.y = r.top - PopupSize(popup).cy;
        if (at.y < 0) at.y = r.bottom;
    }
    Open(t, popup, at, r.top, index, system, select_first);
    if (system) t.system_opened_at = Now();
}

// The popup of item i of level k, to the right of it.
void OpenNested(Tracker& t, std::size_t k, int i, bool select_first) {
    // A copy, not a reference: Open pushes onto t.levels, which can move the elements.
    Level level = t.levels[k];
    Menu* m = Get(level.menu);
    if (!m || i < 0) return;
    const Item& item = m->items[static_cast<std::size_t>(i)];
    if (!(item.flags & MF_POPUP) || Grey(item)) return;
    RECT r = PopupItemRects(level.menu)[static_cast<std::size_t>(i)];
    SIZE size = PopupSize(level.menu);
    // The popup overlaps its parent by 2 pixels and starts 1 above the item: parent at (100, 50),
    // width 120 and item top 20 give (218, 69). The anchor is the same y, so a popup flipped
    // upward ends there.
    POINT at{level.origin.x + size.cx - 2, level.origin.y + r.top - 1};
    Open(t, item.popup, at, at.y, i, level.system, select_first);
}

void Choose(Tracker& t, std::size_t k, int i) {
    Menu* m = Get(t.levels[k].menu);
    if (!m || i < 0) return;
    const Item& item = m->items[static_cast<std::size_t>(i)];
    if (!Selectable(item)) return;
    if (item.flags & MF_POPUP) {
        // Opens the nested popup only if level k is the deepest; a click on an item whose popup is
        // already open leaves it as it is.
        if (t.levels.size() == k + 1) OpenNested(t, k, i, true);
        return;
    }
    // A grey item cannot be chosen.
    if (Grey(item)) return;
    // The choice is only recorded here. Run posts it once the popups are closed.
    t.command = item.id;
    t.system_command = t.levels[k].system;
    t.chosen = t.done = true;
}

// A popup entry, a grey one, the system box and an entry out of range are all ignored.
// system_command stays false, so the command goes out as WM_COMMAND.
void ChooseEntry(Tracker& t, int e) {
    Item* item = EntryItem(t, e);
    if (!item || (item->flags & MF_POPUP) || Grey(*item)) return;
    t.command = item->id;
    t.chosen = t.done = true;
}

void MoveEntry(Tracker& t, int step) {
    int n = EntryCount(t);
    if (t.popup_only || n < 2) return;
    bool reopen = !t.levels.empty();
    CloseFrom(t, 0);
    // Wraps at both ends: with 4 entries, a step of -1 from entry 0 gives (0 - 1 + 4) % 4 = 3.
    SelectEntry(t, ((t.entry < 0 ? 0 : t.entry) + step + n) % n, false);
    // Does nothing on an entry without a popup, so after stepping onto a plain command the popups
    // stay closed on later steps as well.
    if (reopen) OpenEntry(t, t.entry, true);
}

// Asks the owner about a character that matches no mnemonic. The high word of the answer is the
// action; for MNC_EXECUTE the low word is an item position in the deepest popup.
void MenuChar(Tracker& t, unsigned c, HMENU menu, bool system) {
    LRESULT r = Send(t.owner, WM_MENUCHAR, static_cast<WPARAM>(c),
                     MAKELONG(static_cast<WORD>(system ? MF_SYSMENU : MF_POPUP), menu));
    WORD answer = HIWORD(static_cast<DWORD>(r));
    if (answer == MNC_CLOSE) {
        t.done = true;
    } else if (answer == MNC_EXECUTE && !t.levels.empty()) {
        std::size_t k = t.levels.size() - 1;
        SelectItem(t, k, LOWORD(static_cast<DWORD>(r)), false);
        Choose(t, k, LOWORD(static_cast<DWORD>(r)));
    } else {
        MessageBeep(0);
    }
}

unsigned Fold(unsigned c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Looks for the mnemonic in the deepest open popup, or among the bar's entries when no popup is
// open.
void Character(Tracker& t, unsigned c) {
    c = Fold(c);
    if (t.levels.empty()) {
        int n = EntryCount(t);
        for (int e = 0; e < n; ++e) {
            Item* item = EntryItem(t, e);
            if (item && Mnemonic(item->text) == c) {
                SelectEntry(t, e, false);
                if (item->flags & MF_POPUP) {
                    OpenEntry(t, e, true);
                } else {
                    ChooseEntry(t, e);
                }
                return;
            }
        }
        MenuChar(t, c, t.bar, false);
        return;
    }
    std::size_t k = t.levels.size() - 1;
    Menu* m = Get(t.levels[k].menu);
    std::vector<int> matches;
    for (std::size_t i = 0; m && i < m->items.size(); ++i) {
        if (Selectable(m->items[i]) && Mnemonic(m->items[i].text) == c) {
            matches.push_back(static_cast<int>(i));
        }
    }
    if (matches.empty()) {
        MenuChar(t, c, t.levels[k].menu, t.levels[k].system);
    } else if (matches.size() == 1) {
        SelectItem(t, k, matches[0], false);
        // A grey match is highlighted but only beeps, and the menu stays up.
        if (Grey(m->items[static_cast<std::size_t>(matches[0])])) {
            MessageBeep(0);
        } else {
            Choose(t, k, matches[0]);
        }
    } else {
        // Several items share the letter: each press moves to the next of them.
        auto next = std::upper_bound(matches.begin(), matches.end(), t.levels[k].selected);
        // With matches 1, 4 and 6, a selection of 4 moves to 6, and 6 goes back round to 1. The
        // item is only selected; Return or a click chooses it.
        SelectItem(t, k, next == matches.end() ? matches[0] : *next, false);
    }
}

void Key(Tracker& t, int vk) {
    std::size_t depth = t.levels.size();
    switch (vk) {
        case VK_ESCAPE:
            // Escape goes back one level at a time. Under a bar, closing the first popup leaves
            // its entry selected, and the next Escape ends the menu.
            if (depth == 0 || (t.popup_only && depth == 1)) {
                t.done = true;
            } else {
                CloseFrom(t, depth - 1);
            }
            return;
        case VK_LEFT:
            // Left closes a nested popup, but from the first popup it moves to the previous bar
            // entry instead.
            if (depth >= 2) {
                CloseFrom(t, depth - 1);
            } else {
                MoveEntry(t, -1);
            }
            return;
        case VK_RIGHT:
            if (depth >= 1) {
                const Level& level = t.levels[depth - 1];
                Menu* m = Get(level.menu);
                int i = level.selected;
                if (m && i >= 0 && (m->items[static_cast<std::size_t>(i)].flags & MF_POPUP)) {
                    OpenNested(t, depth - 1, i, true);
                    return;
                }
            }
            MoveEntry(t, 1);
            return;
        case VK_UP:
        case VK_DOWN:
            if (depth == 0) {
                if (t.entry >= 0) OpenEntry(t, t.entry, true);
            } else {
                Level& level = t.levels[depth - 1];
                SelectItem(t, depth - 1, NextItem(level.menu, level.selected, vk == VK_UP ? -1 : 1),
                           false);
            }
            return;
        case VK_RETURN:
            if (depth == 0) {
                // With no entry selected both branches come to nothing: EntryPopup gives 0 for -1
                // and ChooseEntry finds no item.
                if (EntryPopup(t, t.entry)) {
                    OpenEntry(t, t.entry, true);
                } else {
                    ChooseEntry(t, t.entry);
                }
            } else {
                Choose(t, depth - 1, t.levels[depth - 1].selected);
            }
            return;
        default:
            return;
    }
}

// What lies under a screen point. entry has meaning only for kEntry, and level and item only for
// kItem.
struct Hit {
    enum class Kind { kNone, kEntry, kItem } kind = Kind::kNone;
    int entry = -1;
    std::size_t level = 0;
    int item = -1;  // -1 on a separator or the border
};

Hit HitAt(const Tracker& t, POINT pt) {
    Hit hit;
    // Deepest first, because a nested popup overlaps its parent and the point belongs to the one
    // on top.
    for (std::size_t k = t.levels.size(); k-- > 0;) {
        const Level& level = t.levels[k];
        Window* w = GetWindowObject(level.window);
        if (!w || !RectContains(ScreenWindowRect(*w), pt)) continue;
        hit.kind = Hit::Kind::kItem;
        hit.level = k;
        // Item rectangles are relative to the popup's corner, while the mouse position is in
        // screen coordinates.
        POINT local{pt.x - level.origin.x, pt.y - level.origin.y};
        std::vector<RECT> rects = PopupItemRects(level.menu);
        Menu* m = Get(level.menu);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (RectContains(rects[i], local) && Selectable(m->items[i])) {
                hit.item = static_cast<int>(i);
            }
        }
        return hit;
    }
    if (t.popup_only) return hit;
    int n = EntryCount(t);
    for (int e = 0; e < n; ++e) {
        if (RectContains(EntryRect(t, e), pt)) {
            hit.kind = Hit::Kind::kEntry;
            hit.entry = e;
            return hit;
        }
    }
    return hit;
}

void Hover(Tracker& t, POINT pt) {
    Hit hit = HitAt(t, pt);
    switch (hit.kind) {
        case Hit::Kind::kEntry:
            if (hit.entry != t.entry) {
                CloseFrom(t, 0);
                SelectEntry(t, hit.entry, true);
                OpenEntry(t, hit.entry, false);
            } else if (!t.levels.empty()) {
                // Back on the open entry, its own popup stays and only the nested ones close.
                CloseFrom(t, 1);
                SelectItem(t, 0, -1, true);
            }
            return;
        case Hit::Kind::kItem:
            // While the mouse rests on one item nothing happens, so the popup opened from that
            // item is not closed and opened again at each move.
            if (t.levels[hit.level].selected != hit.item) {
                CloseFrom(t, hit.level + 1);
                SelectItem(t, hit.level, hit.item, true);
                OpenNested(t, hit.level, hit.item, false);
            }
            return;
        case Hit::Kind::kNone:
            // Outside the menu only the deepest popup loses its selection; the levels above keep
            // the items that lead to it.
            if (!t.levels.empty()) SelectItem(t, t.levels.size() - 1, -1, true);
            return;
    }
}

void Press(Tracker& t, POINT pt) {
    Hit hit = HitAt(t, pt);
    switch (hit.kind) {
        case Hit::Kind::kEntry:
            if (hit.entry == t.entry && !t.levels.empty()) {
                // A second press on the system box of a just-opened system menu closes
                // the window, as a double click on the box did.
                if (IsSystemEntry(t, hit.entry) && t.system_opened_by_mouse &&
                    Now() - t.system_opened_at <= GetDoubleClickTime()) {
                    t.command = SC_CLOSE;
                    t.system_command = t.chosen = true;
                }
                // A press on the open entry closes the menu.
                t.done = true;
                return;
            }
            CloseFrom(t, 0);
            SelectEntry(t, hit.entry, true);
            OpenEntry(t, hit.entry, false);
            t.system_opened_by_mouse = IsSystemEntry(t, hit.entry);
            return;
        case Hit::Kind::kItem:
            // A press in a popup only selects, and opens a nested popup if there is one; the
            // choice waits for the release.
            Hover(t, pt);
            return;
        case Hit::Kind::kNone:
            t.done = true;
            return;
    }
}

void Release(Tracker& t, POINT pt) {
    Hit hit = HitAt(t, pt);
    switch (hit.kind) {
        case Hit::Kind::kEntry:
            // Press and release on the bar leave the popup open, to be clicked in.
            if (!EntryPopup(t, hit.entry)) ChooseEntry(t, hit.entry);
            return;
        case Hit::Kind::kItem:
            // A release on a separator or the border, where item is -1, keeps the menu open.
            if (hit.item >= 0) Choose(t, hit.level, hit.item);
            return;
        case Hit::Kind::kNone:
            // Dragging off the menu and letting go cancels it.
            t.done = true;
            return;
    }
}

bool IsMouse(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

void Mouse(Tracker& t, const MSG& m) {
    UINT message = m.message;
    if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) {
        // Non-client mouse messages come in the same order as the client ones, so a shift maps
        // them: WM_NCLBUTTONDOWN, 0xA1 - 0xA0 + 0x200, becomes 0x201, WM_LBUTTONDOWN. The position
        // is taken from m.pt, in screen coordinates for both kinds.
        message = message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
    }
    bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    bool right = message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK;
    if (left || (right && t.right_button)) {
        t.button_down = true;
        Press(t, m.pt);
    } else if (message == WM_LBUTTONUP || (message == WM_RBUTTONUP && t.right_button)) {
        // Only the release of a press the menu saw counts.
        if (!t.button_down) return;
        t.button_down = false;
        Release(t, m.pt);
    } else if (message == WM_MOUSEMOVE) {
        // After Alt alone, with an entry selected but nothing open, moving the mouse does not
        // change the selection.
        if (t.button_down || !t.levels.empty()) Hover(t, m.pt);
    }
}

// Runs the loop until a choice or a cancel, then tells the owner.
void Run(Tracker& t) {
    ++g_loops;
    // Sends the mouse to the owner wherever it is, so a press outside the menu reaches this loop
    // and can close it.
    HWND old_capture = SetCapture(t.owner);
    bool quit = false;
    WPARAM quit_code = 0;
    // done may already be set when SysCommand chose a bar command directly; the loop is then
    // skipped, but the clean-up and the posting below still run.
    while (!t.done) {
        MSG m;
        // GetMessage returns 0 for WM_QUIT and has removed it from the queue. It is posted again
        // at the end, for the loop outside this one.
        if (!GetMessage(&m, 0, 0, 0)) {
            quit = true;
            quit_code = m.wParam;
            break;
        }
        if (!IsWindow(t.owner)) break;
        switch (m.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                // Only noted here. The release of the Alt that opened the menu finds alt_down
                // false and so does not close it again.
                if (m.wParam == VK_MENU || m.wParam == VK_F10) {
                    t.alt_down = true;
                } else if (m.wParam == VK_ESCAPE || m.wParam == VK_LEFT || m.wParam == VK_RIGHT ||
                           m.wParam == VK_UP || m.wParam == VK_DOWN || m.wParam == VK_RETURN) {
                    Key(t, m.wParam);
                } else {
                    // Makes a character message that comes back through the queue to Character.
                    // The keys handled above are not translated, so they act once.
                    TranslateMessage(&m);
                }
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
                if ((m.wParam == VK_MENU || m.wParam == VK_F10) && t.alt_down) t.done = true;
                break;
            case WM_CHAR:
            case WM_SYSCHAR:
                Character(t, m.wParam);
                break;
            default:
                if (IsMouse(m.message)) {
                    Mouse(t, m);
                } else {
                    DispatchMessage(&m);
                }
                break;
        }
    }
    CloseFrom(t, 0);
    if (IsWindow(t.owner)) {
        SelectEntry(t, -1, false);
        if (GetCapture() == t.owner) ReleaseCapture();
        if (old_capture && IsWindow(old_capture)) SetCapture(old_capture);
        // Flags of 0xFFFF with a menu of 0 are the standard sign that the menu has closed.
        Send(t.owner, WM_MENUSELECT, 0, MAKELONG(0xFFFF, 0));
        // The owner is checked again because its WM_MENUSELECT handler may have destroyed it.
        if (t.chosen && IsWindow(t.owner)) {
            // Posted rather than sent, so the command runs after this loop has ended and its
            // handler can open a menu of its own.
            PostMessage(t.owner, t.system_command ? WM_SYSCOMMAND : WM_COMMAND, t.command, 0);
        }
    }
    --g_loops;
    if (quit && !SessionOver()) PostQuitMessage(static_cast<int>(quit_code));
}

// A tracker over the top-level window's bar and system menu.
bool StartBar(Tracker& t, HWND window) {
    HWND top = TopLevelOf(window);
    Window* w = GetWindowObject(top);
    if (!w || g_loops > 0) return false;
    t.owner = top;
    // A bar with no height is not on screen and is left out.
    t.bar = BarHeight(top) ? w->menu : 0;
    t.system = (w->style & WS_SYSMENU) ? GetSystemMenu(top, FALSE) : 0;
    return t.bar || t.system;
}

void Begin(Tracker& t, HMENU first) {
    // Sent before anything is selected or opened, so the owner can bring its menus up to date
    // first.
    Send(t.owner, WM_INITMENU, first, 0);
}

}  // namespace

bool InMenuLoop() {
    return g_loops > 0;
}

void SysCommand(HWND window, WPARAM command, LPARAM lparam) {
    Tracker t;
    if (!StartBar(t, window)) return;
    // The low four bits of the command carry the hit-test code: 0xF093 is SC_MOUSEMENU, 0xF090,
    // with HTSYSMENU, 3.
    if ((command & 0xFFF0) == SC_MOUSEMENU) {
        POINT pt{LoSigned(static_cast<DWORD>(lparam)), HiSigned(static_cast<DWORD>(lparam))};
        int e = (command & 0x000F) == HTSYSMENU && t.system ? 0 : -1;
        if (e < 0) {
            Hit hit = HitAt(t, pt);
            if (hit.kind != Hit::Kind::kEntry) return;
            e = hit.entry;
        }
        Begin(t, IsSystemEntry(t, e) ? t.system : t.bar);
        // The press that brought us here was handled before the loop, so it is recorded by hand;
        // otherwise Mouse would ignore its release.
        t.button_down = true;
        SelectEntry(t, e, true);
        OpenEntry(t, e, false);
        t.system_opened_by_mouse = IsSystemEntry(t, e);
        Run(t);
        return;
    }
    unsigned c = Fold(LOWORD(static_cast<DWORD>(lparam)));
    int entry = -1;
    bool open = true;
    if (c == 0) {
        // Alt alone: the bar's first item, or the system box, selected but not open.
        entry = t.bar ? (t.system ? 1 : 0) : 0;
        open = false;
    } else if (c == ' ') {
        if (!t.system) {
            MessageBeep(0);
            return;
        }
        entry = 0;
    } else {
        int n = EntryCount(t);
        // Starts past the system box, which has no Item, so EntryItem is not null here.
        for (int e = t.system ? 1 : 0; e < n && entry < 0; ++e) {
            if (Mnemonic(EntryItem(t, e)->text) == c) entry = e;
        }
        if (entry < 0) {
            // The owner may handle the key itself; MNC_CLOSE keeps it quiet. No menu loop is
            // started either way.
            LRESULT r = Send(t.owner, WM_MENUCHAR, static_cast<WPARAM>(c),
                             MAKELONG(static_cast<WORD>(MF_POPUP), t.bar));
            if (HIWORD(static_cast<DWORD>(r)) != MNC_CLOSE) MessageBeep(0);
            return;
        }
    }
    // Covers a bar without items, where the entry picked for Alt alone does not exist.
    if (entry >= EntryCount(t)) return;
    Begin(t, IsSystemEntry(t, entry) ? t.system : t.bar);
    SelectEntry(t, entry, false);
    if (open) {
        if (EntryPopup(t, entry)) {
            OpenEntry(t, entry, true);
        } else {
            // Alt and the mnemonic of a command on the bar itself choose it.
            ChooseEntry(t, entry);
        }
    }
    Run(t);
}

}  // namespace win::user::menu

using namespace win::user;
using namespace win::user::menu;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect) {
    (void)reserved, (void)rect;
    if (!Get(menu) || !IsWindow(owner) || InMenuLoop()) return FALSE;
    Tracker t;
    t.owner = owner;
    t.popup_only = true;
    t.right_button = (flags & TPM_RIGHTBUTTON) != 0;
    // If the button that called up the menu is still held, its release over an item chooses that
    // item.
    t.button_down =
        GetAsyncKeyState(VK_LBUTTON) < 0 || (t.right_button && GetAsyncKeyState(VK_RBUTTON) < 0);
    Begin(t, menu);
    if (!IsWindow(owner)) return FALSE;
    SIZE size = PopupSize(menu);
    // x is where the popup's middle or right edge goes: with x 200 and width 120, the left edge is
    // at 140 when centred and at 80 when right-aligned.
    if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
    if (flags & TPM_RIGHTALIGN) x -= size.cx;
    Open(t, menu, POINT{x, y}, y, 0, false, false);
    // No level means Open failed, and the loop would have nothing to show.
    if (t.levels.empty()) return FALSE;
    Run(t);
    // TRUE says that the menu was shown, even if it was cancelled; a choice reaches the owner as a
    // posted WM_COMMAND.
    return TRUE;
}
