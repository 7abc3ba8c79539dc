// The end of the Windows session, as ExitWindows and the host's closing bring it.
#include <vector>

#include "platform/kernel/session_settings.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_state.h"

namespace win::user {

bool EndWindowsSession(bool destroy) {
    std::vector<HWND> tops = GetWindowObject(State().desktop)->children;
    std::vector<HWND> asked;
    for (HWND h : tops) {
        if (!IsWindow(h)) continue;
        asked.push_back(h);
        if (!SendMessage(h, WM_QUERYENDSESSION, 0, 0)) {
            for (HWND a : asked) {
                if (IsWindow(a)) SendMessage(a, WM_ENDSESSION, FALSE, 0);
            }
            return false;
        }
    }
    for (HWND h : asked) {
        if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, TRUE, 0);
    }
    if (destroy) {
        for (HWND h : asked) {
            if (IsWindow(h)) DestroyWindow(h);
        }
    }
    return true;
}

}  // namespace win::user

BOOL ExitWindows(DWORD code, UINT reserved) {
    (void)reserved;
    if (!win::user::EndWindowsSession(false)) return FALSE;
    // The runner starts the session again when the program's entry has returned.
    if (code == EW_RESTARTWINDOWS) win::session::RequestRestart(true);
    // Windows ended the program here, without WM_DESTROY: its loops end and it returns.
    win::user::EndSession();
    return TRUE;
}
