// Dropped files: the drop object WM_DROPFILES carries, and the window that takes it.
#include "platform/shell/drop.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/codepage.h"
#include "platform/kernel/drives.h"
#include "platform/user/layer_texts.h"
#include "platform/user/user_objects.h"
#include "platform/user/user_state.h"
#include "win/shell.h"
#include "win/user.h"

namespace win::shell {

namespace {

// The user object table owns a drop from DropFiles on, until the receiver calls DragFinish.
struct Drop final : user::UserObject {
    std::vector<std::string> paths;
    POINT point{};  // client coordinates of the window it went to
    bool in_client = true;
};

}  // namespace

bool DropFiles(const std::vector<std::string>& dos_paths, POINT screen_point) {
    // Climbs from the window under the point to the nearest one that accepts files. A top-level
    // window that does not accept them ends the search, and the drop is refused.
    HWND h = WindowFromPoint(screen_point);
    while (h) {
        user::Window* w = user::GetWindowObject(h);
        if (!w) return false;
        if (w->ex_style & WS_EX_ACCEPTFILES) break;
        h = user::IsTopLevel(*w) ? 0 : w->parent;
    }
    if (!h) return false;
    auto drop = std::make_unique<Drop>();
    drop->paths = dos_paths;
    user::Window* w = user::GetWindowObject(h);
    RECT client = user::ScreenClientRect(*w);
    // Outside the client area the point is still worked out: with the client's corner at (100,
    // 50), a drop at (130, 40) gives (30, -10).
    drop->point = POINT{screen_point.x - client.left, screen_point.y - client.top};
    drop->in_client = user::RectContains(client, screen_point);
    HDROP handle = user::UserObjects().Add(std::move(drop));
    if (!handle) return false;
    // Once the message is posted the handle is the receiver's to finish. If posting fails nobody
    // will, so the object is removed here.
    if (!PostMessage(h, WM_DROPFILES, handle, 0)) {
        user::UserObjects().Remove(handle);
        return false;
    }
    return true;
}

bool DropHostFiles(const std::vector<std::string>& host_paths, POINT screen_point) {
    std::vector<std::string> dos_paths;
    std::string refused;
    for (const std::string& host : host_paths) {
        if (std::optional<std::string> dos = dos::HostToDosPath(host)) {
            dos_paths.push_back(*dos);
        } else {
            refused += "\r" + cp932::FromUtf8(host);
        }
    }
    // Files that have a DOS path are dropped even when others are refused, and the refused ones
    // are listed in one message afterwards.
    bool dropped = !dos_paths.empty() && DropFiles(dos_paths, screen_point);
    if (!refused.empty()) {
        std::string text =
            user::LayerText("ドライブ名に空きがないため、次のファイルはドロップできません。",
                            "No drive letter is free: these files cannot be dropped.") +
            refused;
        MessageBox(0, text.c_str(), user::LayerText("ファイルのドロップ", "Dropped Files"),
                   MB_OK | MB_ICONEXCLAMATION);
    }
    return dropped;
}

}  // namespace win::shell

using win::shell::Drop;

void DragAcceptFiles(HWND window, BOOL accept) {
    win::user::Window* w = win::user::GetWindowObject(window);
    if (!w) return;
    if (accept) {
        w->ex_style |= WS_EX_ACCEPTFILES;
    } else {
        w->ex_style &= ~WS_EX_ACCEPTFILES;
    }
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    auto* d = win::user::GetUserObject<Drop>(drop);
    if (!d) return 0;
    // Index 0xFFFF asks for the number of files, so it is tested before the range check that would
    // reject it.
    if (index == 0xFFFF) return static_cast<UINT>(d->paths.size());
    if (index >= d->paths.size()) return 0;
    const std::string& path = d->paths[index];
    // Without a buffer the answer is the length, not counting the terminator, so a caller needs
    // one byte more.
    if (!buffer) return static_cast<UINT>(path.size());
    if (size == 0) return 0;
    // One byte is kept for the terminator: size 5 with "C:\A.TXT" stores "C:\A" and returns 4.
    std::size_t n = std::min<std::size_t>(path.size(), size - 1u);
    std::memcpy(buffer, path.data(), n);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
    auto* d = win::user::GetUserObject<Drop>(drop);
    if (!d || !point) return FALSE;
    *point = d->point;
    // The point is filled in either way; FALSE here can also mean a drop outside the client area.
    return d->in_client ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
    // The typed lookup comes first, so a handle to another kind of object is not removed.
    if (win::user::GetUserObject<Drop>(drop)) win::user::UserObjects().Remove(drop);
}
