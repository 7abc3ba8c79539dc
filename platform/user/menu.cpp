// Menus as objects: made in code or from a compiled template, their items named by
// command or by position, the window's menu and its system menu.
#include "platform/user/menu.h"

#include <memory>

#include "platform/user/controls.h"
#include "platform/user/layer_texts.h"
#include "win/resources.h"
#include "win/text.h"

namespace win::user::menu {

namespace {

// What an item may store. Bits that only steer a call or the reading of a template, such as
// MF_BYPOSITION and MF_END, are dropped here, so code that needs them must test the raw flags.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                            MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP | MF_BITMAP | MF_OWNERDRAW;
// Deeper templates are refused rather than followed (a damaged one must not run away).
constexpr int kMaxDepth = 16;
// A template given without a size is read no further than one segment.
constexpr std::size_t kSegment = 0x10000;

// Searches depth first in item order, so the first of several items with the same command wins.
// Popups and separators never match by id. The depth limit also ends the search in a popup that
// contains itself; *holder is written only on a match.
Item* FindByCommand(HMENU menu, UINT command, HMENU* holder, int depth) {
    Menu* m = Get(menu);
    if (!m || depth > kMaxDepth) return nullptr;
    for (Item& item : m->items) {
        if (item.flags & MF_POPUP) {
            if (Item* found = FindByCommand(item.popup, command, holder, depth + 1)) return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == command) {
            if (holder) *holder = menu;
            return &item;
        }
    }
    return nullptr;
}

// Reads one level of a template; false when it is damaged.
bool ReadLevel(const BYTE*& p, const BYTE* end, HMENU menu, int depth) {
    if (depth > kMaxDepth) return false;
    Menu* m = Get(menu);
    for (;;) {
        if (end - p < 2) return false;
        UINT flags = static_cast<UINT>(p[0] | (p[1] << 8));
        p += 2;
        UINT id = 0;
        // A popup has no id word: its text follows the flags directly, and its own items follow
        // the text.
        if (!(flags & MF_POPUP)) {
            if (end - p < 2) return false;
            id = static_cast<UINT>(p[0] | (p[1] << 8));
            p += 2;
        }
        const BYTE* text = p;
        while (p < end && *p) ++p;
        // The terminating zero must lie inside the data, or the text is cut short and the whole
        // template is refused.
        if (p == end) return false;
        Item item;
        item.text.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(p - text));
        ++p;
        item.flags = flags & kKeptFlags;
        item.id = id;
        // A plain item without id or text is how a separator was written.
        if (!(flags & MF_POPUP) && id == 0 && item.text.empty()) item.flags |= MF_SEPARATOR;
        if (flags & MF_POPUP) {
            item.popup = CreatePopupMenu();
            if (!item.popup) return false;
            // Added to its parent before it is filled, so that when a deeper level fails, the
            // Destroy in FromTemplate still reaches this popup from the root.
            m->items.push_back(item);
            if (!ReadLevel(p, end, item.popup, depth + 1)) return false;
            // Looked up again by handle, since the nested level may have created more menus in the
            // meantime. p is shared by reference and now stands just after the popup's last item.
            m = Get(menu);
        } else {
            m->items.push_back(item);
        }
        // Tests the raw flags, as kKeptFlags has removed MF_END from the item. On a popup the mark
        // ends this level, but only after the popup's own items have been read.
        if (flags & MF_END) return true;
    }
}

HMENU FromTemplate(const BYTE* data, std::size_t size) {
    if (!data || size < 4) return 0;
    // The header: a version word (0) and the offset of the items after it.
    std::size_t offset = 4 + static_cast<std::size_t>(data[2] | (data[3] << 8));
    // An offset word of 0 puts the first item at byte 4; an offset that leaves no byte for items
    // is refused.
    if (offset >= size) return 0;
    HMENU menu = CreateMenu();
    if (!menu) return 0;
    const BYTE* p = data + offset;
    if (!ReadLevel(p, data + size, menu, 0)) {
        Destroy(menu);
        return 0;
    }
    return menu;
}

// The position an item of a call names: its index, or -1 when missing.
int IndexOf(HMENU menu, UINT item, UINT flags, HMENU* holder) {
    *holder = menu;
    Menu* m = Get(menu);
    if (!m) return -1;
    // By position only this menu is looked at and *holder stays the menu itself; by command the
    // item may be in a popup, and the index counts within that popup.
    if (flags & MF_BYPOSITION) return item < m->items.size() ? static_cast<int>(item) : -1;
    Item* found = FindByCommand(menu, item, holder, 0);
    if (!found) return -1;
    Menu* h = Get(*holder);
    // found points into the holder's own vector, so the distance from its first element is the
    // index.
    return static_cast<int>(found - h->items.data());
}

// Fills an item without touching any menu, so callers can refuse bad arguments before they change
// anything. It fails only when MF_POPUP comes with an id that is not a menu.
bool MakeItem(UINT flags, UINT id, LPCSTR text, Item& item) {
    item.flags = flags & kKeptFlags;
    if (flags & MF_SEPARATOR) {
        // A separator keeps nothing else: other flags, id and text are all dropped.
        item.flags = MF_SEPARATOR;
        return true;
    }
    if (flags & MF_POPUP) {
        // For a popup the id argument carries the handle of its menu; item.id stays 0.
        if (!Get(id)) return false;
        item.popup = id;
    } else {
        item.id = id;
    }
    // Bitmaps and owner-drawn items carry a handle or a value where the text would be.
    if (!(flags & (MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text;
    return true;
}

HMENU StandardSystemMenu(const Window& w) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return 0;
    // Any one of the three styles brings the full menu; SyncSystemMenu then greys the commands
    // that the window's styles or state rule out.
    bool full = (w.style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (full) {
        AppendMenu(menu, MF_STRING, SC_RESTORE, LayerText("元のサイズに戻す(&R)", "&Restore"));
        AppendMenu(menu, MF_STRING, SC_MOVE, LayerText("移動(&M)", "&Move"));
        AppendMenu(menu, MF_STRING, SC_SIZE, LayerText("サイズ変更(&S)", "&Size"));
        AppendMenu(menu, MF_STRING, SC_MINIMIZE, LayerText("アイコン化(&N)", "Mi&nimize"));
        AppendMenu(menu, MF_STRING, SC_MAXIMIZE, LayerText("最大化(&X)", "Ma&ximize"));
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else {
        // Dialogs and message boxes can only be moved and closed.
        AppendMenu(menu, MF_STRING, SC_MOVE, LayerText("移動(&M)", "&Move"));
    }
    AppendMenu(menu, MF_STRING, SC_CLOSE, LayerText("閉じる(&C)\tAlt+F4", "&Close\tAlt+F4"));
    if (full) {
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, SC_TASKLIST,
                   LayerText("切り替え(&W)...\tCtrl+Esc", "S&witch To...\tCtrl+Esc"));
    }
    return menu;
}

}  // namespace

Menu* Get(HMENU menu) {
    return GetUserObject<Menu>(menu);
}

Item* Find(HMENU menu, UINT item, UINT flags, HMENU* holder) {
    HMENU h = 0;
    int index = IndexOf(menu, item, flags, &h);
    if (index < 0) return nullptr;
    if (holder) *holder = h;
    // The pointer leads into the menu's vector and holds only until items are added to or removed
    // from that menu.
    return &Get(h)->items[static_cast<std::size_t>(index)];
}

void Destroy(HMENU menu) {
    // Taken out of the table first; the local object keeps the items alive while the popups below
    // are destroyed in turn.
    auto object = UserObjects().Remove(menu);
    auto* m = dynamic_cast<Menu*>(object.get());
    if (!m) return;
    for (const Item& item : m->items) {
        if (item.flags & MF_POPUP) Destroy(item.popup);
    }
}

void SyncSystemMenu(HWND window, HMENU system_menu) {
    Window* w = GetWindowObject(window);
    if (!w || !Get(system_menu)) return;
    // A maximised window with a thick frame and both boxes, for example, has Restore and Minimize
    // enabled, and Move, Size and Maximize grey.
    bool iconic = (w->style & WS_MINIMIZE) != 0, zoomed = (w->style & WS_MAXIMIZE) != 0;
    struct Rule {
        UINT command;
        bool enabled;
    } rules[] = {
        {SC_RESTORE, iconic || zoomed},
        {SC_MOVE, !zoomed},
        {SC_SIZE, (w->style & WS_THICKFRAME) && !iconic && !zoomed},
        {SC_MINIMIZE, (w->style & WS_MINIMIZEBOX) && !iconic},
        {SC_MAXIMIZE, (w->style & WS_MAXIMIZEBOX) && !zoomed},
        {SC_CLOSE, !(w->cls->style & CS_NOCLOSE)},
    };
    for (const Rule& r : rules) {
        // The short menu of a dialog lacks some of these commands; EnableMenuItem then returns -1
        // and changes nothing.
        EnableMenuItem(system_menu, r.command, MF_BYCOMMAND | (r.enabled ? MF_ENABLED : MF_GRAYED));
    }
}

unsigned Mnemonic(const std::string& text) {
    unsigned c = MnemonicOf(text);
    // Folds only a to z; a digit, or the 0 for no mnemonic, passes through unchanged.
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

void WindowDestroyed(Window& w) {
    if (w.system_menu) Destroy(w.system_menu);
    w.system_menu = 0;
    // GetMenu and SetMenu refuse child windows, so a child's menu field is not taken for a menu
    // here either: it is cleared but not destroyed.
    if (!(w.style & WS_CHILD) && w.menu) Destroy(w.menu);
    w.menu = 0;
}

}  // namespace win::user::menu

using namespace win::user;
using namespace win::user::menu;

HMENU CreateMenu() {
    return UserObjects().Add(std::make_unique<Menu>());
}

HMENU CreatePopupMenu() {
    // Bars and popups are the same kind of object; what a menu becomes depends on where it is
    // attached.
    return CreateMenu();
}

BOOL DestroyMenu(HMENU menu) {
    // Destroy reports nothing, so the handle is tested beforehand to give the caller a result.
    if (!Get(menu)) return FALSE;
    Destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return Get(menu) ? TRUE : FALSE;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResource(instance, name, RT_MENU);
    if (!found) return 0;
    HGLOBAL loaded = LoadResource(instance, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    // Has to run while the resource is locked. The items copy their texts, so nothing points into
    // the resource once it is released below.
    HMENU menu = FromTemplate(bytes, SizeofResource(instance, found));
    if (loaded) {
        UnlockResource(loaded);
        FreeResource(loaded);
    }
    return menu;
}

HMENU LoadMenuIndirect(const void* menu_template) {
    return FromTemplate(static_cast<const BYTE*>(menu_template), kSegment);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
    Menu* m = Get(menu);
    Item item;
    if (!m || !MakeItem(flags, id, text, item)) return FALSE;
    m->items.push_back(item);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text) {
    Item item;
    if (!Get(menu) || !MakeItem(flags, id, text, item)) return FALSE;
    HMENU holder = menu;
    int index = IndexOf(menu, position, flags, &holder);
    if (index < 0) {
        // By position, a place past the end (-1 too) appends.
        if (!(flags & MF_BYPOSITION)) return FALSE;
        // Position 5 in a menu of three items becomes index 3, the end. The holder is still the
        // menu itself in this case.
        index = static_cast<int>(Get(menu)->items.size());
    }
    auto& items = Get(holder)->items;
    // The new item goes before the one named, and with a command found in a popup it lands in that
    // popup.
    items.insert(items.begin() + index, item);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text) {
    Item item;
    if (!MakeItem(flags, id, text, item)) return FALSE;
    // The same flags say how to find the old item and what the new one is like. The item is
    // replaced whole, so a check mark or grey state lasts only if flags repeats it.
    Item* old = Find(menu, position, flags);
    if (!old) return FALSE;
    *old = item;
    return TRUE;
}

namespace {

BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
    HMENU holder = menu;
    int index = IndexOf(menu, position, flags, &holder);
    if (index < 0) return FALSE;
    auto& items = Get(holder)->items;
    // A copy, because the popup's handle is still needed after the entry has been erased.
    Item item = items[static_cast<std::size_t>(index)];
    items.erase(items.begin() + index);
    if (destroy && (item.flags & MF_POPUP)) Destroy(item.popup);
    return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    // The popup of a removed item lives on under its handle, so it can be attached again;
    // DeleteMenu destroys it.
    return Remove(menu, position, flags, false);
}

HMENU GetMenu(HWND window) {
    Window* w = GetWindowObject(window);
    if (!w || (w->style & WS_CHILD)) return 0;
    return w->menu;
}

BOOL SetMenu(HWND window, HMENU menu) {
    Window* w = GetWindowObject(window);
    // A menu of 0 is accepted and takes the bar away. The menu that was set before is not
    // destroyed.
    if (!w || (w->style & WS_CHILD) || (menu && !Get(menu))) return FALSE;
    w->menu = menu;
    // The client area grows or shrinks by the bar.
    SetWindowPos(window, 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    if (revert) {
        // Reverting only throws the present menu away and returns 0; the next call without revert
        // builds the standard one afresh.
        if (w->system_menu) Destroy(w->system_menu);
        w->system_menu = 0;
        return 0;
    }
    if (!Get(w->system_menu)) w->system_menu = StandardSystemMenu(*w);
    return w->system_menu;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = Get(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return 0;
    const Item& item = m->items[static_cast<std::size_t>(position)];
    return (item.flags & MF_POPUP) ? item.popup : 0;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = Get(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = Get(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return 0xFFFF;
    const Item& item = m->items[static_cast<std::size_t>(position)];
    // 0xFFFF stands for a popup as well as for a missing position, so the result alone does not
    // tell the two apart.
    return (item.flags & MF_POPUP) ? 0xFFFF : item.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Item* found = Find(menu, item, flags);
    if (!found) return 0xFFFF;
    if (found->flags & MF_POPUP) {
        Menu* popup = Get(found->popup);
        UINT count = popup ? static_cast<UINT>(popup->items.size()) : 0;
        // A popup's item count goes in the high byte and its flags in the low one: three items
        // with only MF_POPUP (0x10) set give 0x0310.
        return static_cast<UINT>((count << 8) | (found->flags & 0xFF));
    }
    return found->flags;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    Item* found = Find(menu, item, flags);
    if (!found) return 0;
    if (!buffer || size <= 0) return static_cast<int>(found->text.size());
    // One byte is kept for the terminating zero. With size 4 the limit is 3, so of two double-byte
    // characters only the first is copied and 2 is returned.
    std::size_t n = 0, limit = static_cast<std::size_t>(size - 1);
    // Never half of a double-byte character.
    while (n < found->text.size()) {
        std::size_t step = IsDBCSLeadByte(static_cast<BYTE>(found->text[n])) ? 2 : 1;
        if (n + step > limit || n + step > found->text.size()) break;
        n += step;
    }
    found->text.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    // The one argument carries both MF_BYPOSITION for the search and the new state.
    Item* found = Find(menu, item, enable);
    if (!found) return -1;
    UINT old = found->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are cleared before the new ones go in, so MF_ENABLED, which is 0, makes the item
    // usable again whichever of them was set.
    found->flags =
        (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<int>(old);
}

int CheckMenuItem(HMENU menu, UINT item, UINT check) {
    Item* found = Find(menu, item, check);
    if (!found) return -1;
    UINT old = found->flags & MF_CHECKED;
    // MF_UNCHECKED is 0, so passing it just clears the mark; the previous state is returned, or -1
    // for a missing item.
    found->flags = (found->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return static_cast<int>(old);
}

BOOL HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT hilite) {
    Item* found = Find(menu, item, hilite);
    if (!found) return FALSE;
    found->flags = (found->flags & ~MF_HILITE) | (hilite & MF_HILITE);
    // The bar is painted again only when the menu given is the window's own; a highlight set
    // through a popup's handle does not show there.
    if (GetMenu(window) == menu) RedrawBar(window);
    return TRUE;
}

void DrawMenuBar(HWND window) {
    RedrawBar(window);
}
