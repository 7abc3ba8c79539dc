// Accelerator tables: a key that matches an entry becomes the entry's command, sent as
// WM_COMMAND (or WM_SYSCOMMAND for a command of the system menu), unless the menu item
// of that command is grey.
#include <memory>
#include <vector>

#include "platform/user/menu.h"
#include "win/resources.h"

namespace win::user {

namespace {

struct Entry {
    BYTE flags = 0;
    WORD key = 0;
    WORD command = 0;
};

struct AcceleratorTable final : UserObject {
    std::vector<Entry> entries;
};

constexpr BYTE kLast = 0x80;
constexpr std::size_t kEntrySize = 5;

bool Down(int vk) {
    return GetKeyState(vk) < 0;
}

// Sends the command as choosing it from the menu would: WM_INITMENU (and
// WM_INITMENUPOPUP for the popup that holds it) first, then the command unless the
// item is grey by then.
void Dispatch(HWND window, WORD command) {
    HMENU bar = GetMenu(window);
    bool has_system = (static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)) & WS_SYSMENU) != 0;
    HMENU system = has_system ? GetSystemMenu(window, FALSE) : 0;
    HMENU holder = 0;
    HMENU top = 0;
    bool in_system = false;
    if (menu::Get(bar) && menu::Find(bar, command, MF_BYCOMMAND, &holder)) {
        top = bar;
    } else if (menu::Find(system, command, MF_BYCOMMAND, &holder)) {
        top = system;
        in_system = true;
        menu::SyncSystemMenu(window, system);
    }
    if (top) {
        Send(window, WM_INITMENU, top, 0);
        if (holder != top && IsWindow(window)) {
            int index = 0;
            if (menu::Menu* m = menu::Get(top)) {
                for (std::size_t i = 0; i < m->items.size(); ++i) {
                    if (m->items[i].popup == holder) index = static_cast<int>(i);
                }
            }
            Send(window, WM_INITMENUPOPUP, holder,
                 MAKELONG(static_cast<WORD>(index), in_system ? 1 : 0));
        }
        if (!IsWindow(window)) return;
        menu::Item* item = menu::Find(top, command, MF_BYCOMMAND);
        if (item && (item->flags & (MF_GRAYED | MF_DISABLED))) return;
    }
    Send(window, in_system ? WM_SYSCOMMAND : WM_COMMAND, command, MAKELONG(0, 1));
}

}  // namespace

}  // namespace win::user

using namespace win::user;

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResource(instance, name, RT_ACCELERATOR);
    if (!found) return 0;
    HGLOBAL loaded = LoadResource(instance, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    DWORD size = SizeofResource(instance, found);
    auto table = std::make_unique<AcceleratorTable>();
    for (std::size_t at = 0; bytes && at + kEntrySize <= size; at += kEntrySize) {
        const BYTE* p = bytes + at;
        table->entries.push_back(Entry{static_cast<BYTE>(p[0] & ~kLast),
                                       static_cast<WORD>(p[1] | (p[2] << 8)),
                                       static_cast<WORD>(p[3] | (p[4] << 8))});
        if (p[0] & kLast) break;
    }
    if (loaded) {
        UnlockResource(loaded);
        FreeResource(loaded);
    }
    if (table->entries.empty()) return 0;
    return UserObjects().Add(std::move(table));
}

int TranslateAccelerator(HWND window, HACCEL accelerators, LPMSG msg) {
    auto* table = GetUserObject<AcceleratorTable>(accelerators);
    if (!table || !msg || !IsWindow(window)) return FALSE;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !character) return FALSE;
    // The menu loop takes its keys itself.
    if (menu::InMenuLoop()) return FALSE;
    bool alt = (static_cast<DWORD>(msg->lParam) & 0x20000000u) != 0;
    BYTE held = static_cast<BYTE>((Down(VK_SHIFT) ? FSHIFT : 0) |
                                  (Down(VK_CONTROL) ? FCONTROL : 0) | (alt ? FALT : 0));
    for (const Entry& e : table->entries) {
        if (e.flags & FVIRTKEY) {
            if (!key || e.key != msg->wParam) continue;
            if ((e.flags & (FSHIFT | FCONTROL | FALT)) != held) continue;
        } else {
            // A character entry matches the character; Alt must agree.
            if (!character || e.key != msg->wParam) continue;
            if (((e.flags & FALT) != 0) != alt) continue;
        }
        Dispatch(window, e.command);
        return TRUE;
    }
    return FALSE;
}
