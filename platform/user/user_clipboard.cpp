// The clipboard: formats and their data. What is set belongs to the clipboard, which
// frees it when it is emptied or the format is set again.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/kernel/codepage.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_dc.h"
#include "platform/user/user_state.h"
#include "win/kernel.h"

namespace win::user {

namespace {

// The opener is the window named in OpenClipboard and is forgotten on closing. The owner is set by
// EmptyClipboard and outlasts the closing. A format may be listed with handle 0; it then counts as
// neither available nor present.
struct Clipboard {
    bool open = false;
    HWND opener = 0;
    HWND owner = 0;
    std::map<UINT, HANDLE> data;
    bool text_set = false;  // CF_TEXT was set since the clipboard was opened
};

HostClipboard*& Host() {
    static HostClipboard* host = nullptr;
    return host;
}

// The host's text last seen or given, so that only a change of the host's own replaces
// what the program holds.
std::optional<std::string>& HostSeen() {
    static std::optional<std::string> seen;
    return seen;
}

Clipboard& Board() {
    static Clipboard board;
    return board;
}

void Release(UINT format, HANDLE h) {
    if (h) ReleaseClipboardObject(format, h);
}

std::string Cp932Text(HANDLE h) {
    DWORD size = GlobalSize(h);
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return {};
    // The block's size bounds the search, for text without a terminating zero.
    std::string text(p, strnlen(p, size));
    GlobalUnlock(h);
    return text;
}

// Host text in UTF-8 with "\n" line ends; the clipboard's with "\r\n".
std::string FromHost(const std::string& utf8) {
    std::string crlf;
    for (char c : utf8) {
        // Dropping every "\r" first keeps "\r\n" from turning into "\r\r\n": "a\nb" and "a\r\nb"
        // both give "a\r\nb".
        if (c == '\r') continue;
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return cp932::FromUtf8(crlf);
}

std::string ToHost(const std::string& cp932_text) {
    std::string utf8 = cp932::ToUtf8(cp932_text);
    std::erase(utf8, '\r');
    return utf8;
}

// Takes a change of the host's text in as CF_TEXT, owned by nobody of the program.
void SyncFromHost() {
    Clipboard& b = Board();
    HostClipboard* host = Host();
    if (!host) return;
    std::optional<std::string> text = host->Text();
    // Text already seen is no change, so the program's own CF_TEXT keeps its handle.
    if (!text || text == HostSeen()) return;
    HostSeen() = text;
    std::string bytes = FromHost(*text);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size() + 1));
    char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return;
    }
    std::memcpy(p, bytes.c_str(), bytes.size() + 1);
    GlobalUnlock(block);
    auto it = b.data.find(CF_TEXT);
    // The old text is freed only now that the new block is filled; a failed allocation leaves it
    // in place.
    if (it != b.data.end()) Release(CF_TEXT, it->second);
    b.data[CF_TEXT] = block;
}

void SyncToHost() {
    Clipboard& b = Board();
    auto it = b.data.find(CF_TEXT);
    if (!Host() || it == b.data.end() || !it->second) return;
    std::string utf8 = ToHost(Cp932Text(it->second));
    // Noted as seen, so that the same text coming back from the host does not replace the
    // program's data.
    HostSeen() = utf8;
    Host()->SetText(utf8);
}

}  // namespace

void SetHostClipboard(HostClipboard* host) {
    Host() = host;
    HostSeen().reset();
    // Text the host already holds counts as seen: it is taken in only after it changes.
    if (host) HostSeen() = host->Text();
}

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
    // Taken in before the clipboard counts as open, so the opener finds the host's current text.
    SyncFromHost();
    b.open = true;
    b.opener = window;
    b.text_set = false;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& b = Board();
    if (!b.open) return FALSE;
    // The host gets the text once, at closing, however often CF_TEXT was set in between.
    if (b.text_set) SyncToHost();
    b.open = false;
    b.opener = 0;
    b.text_set = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& b = Board();
    if (!b.open) return FALSE;
    // The former owner is told while the data still exists, and not when it is itself the one
    // emptying.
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
    // Setting the same handle again must not free it, since it stays in use.
    if (it != b.data.end() && it->second != data) Release(format, it->second);
    b.data[format] = data;
    if (format == CF_TEXT && data) b.text_set = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& b = Board();
    if (!b.open) return 0;
    auto it = b.data.find(format);
    // The handle remains the clipboard's and lasts until the format is set again or the clipboard
    // is emptied.
    return it == b.data.end() ? 0 : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    // Not while open: a sync could free a handle that GetClipboardData has just given out.
    if (format == CF_TEXT && !Board().open) SyncFromHost();
    const auto& data = Board().data;
    auto it = data.find(format);
    return it != data.end() && it->second ? TRUE : FALSE;
}

HWND GetClipboardOwner() {
    return Board().owner;
}

int CountClipboardFormats() {
    if (!Board().open) SyncFromHost();
    const auto& data = Board().data;
    // Formats with handle 0 are left out: three listed, one of them 0, gives 2.
    return static_cast<int>(
        std::count_if(data.begin(), data.end(), [](const auto& e) { return e.second != 0; }));
}
