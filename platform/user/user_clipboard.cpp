// The clipboard: formats and their data. What is set belongs to the clipboard, which
// frees it when it is emptied or the format is set again.
#include <algorithm>
#include <map>

#include "platform/user/user_dc.h"
#include "platform/user/user_state.h"

namespace win::user {

namespace {

struct Clipboard {
    bool open = false;
    HWND opener = 0;
    HWND owner = 0;
    std::map<UINT, HANDLE> data;
};

Clipboard& Board() {
    static Clipboard board;
    return board;
}

void Release(UINT format, HANDLE h) {
    if (h) ReleaseClipboardObject(format, h);
}

}  // namespace

void ResetClipboard() {
    Clipboard& b = Board();
    for (auto& [format, h] : b.data) Release(format, h);
    b = Clipboard{};
}

}  // namespace win::user

using namespace win::user;

BOOL OpenClipboard(HWND window) {
    Clipboard& b = Board();
    if (b.open) return FALSE;
    b.open = true;
    b.opener = window;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& b = Board();
    if (!b.open) return FALSE;
    b.open = false;
    b.opener = 0;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& b = Board();
    if (!b.open) return FALSE;
    if (b.owner && b.owner != b.opener && IsWindow(b.owner)) {
        SendMessage(b.owner, WM_DESTROYCLIPBOARD, 0, 0);
    }
    for (auto& [format, h] : b.data) Release(format, h);
    b.data.clear();
    b.owner = b.opener;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    Clipboard& b = Board();
    if (!b.open || format == 0) return 0;
    auto it = b.data.find(format);
    if (it != b.data.end() && it->second != data) Release(format, it->second);
    b.data[format] = data;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& b = Board();
    if (!b.open) return 0;
    auto it = b.data.find(format);
    return it == b.data.end() ? 0 : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    const auto& data = Board().data;
    auto it = data.find(format);
    return it != data.end() && it->second ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
    return Board().owner;
}

int CountClipboardFormats() {
    const auto& data = Board().data;
    return static_cast<int>(
        std::count_if(data.begin(), data.end(), [](const auto& e) { return e.second != 0; }));
}
