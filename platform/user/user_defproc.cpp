// DefWindowProc: what a window does with the messages its procedure passes on.
#include "platform/user/menu.h"
#include "platform/user/nonclient.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_dc.h"
#include "platform/user/user_state.h"

using namespace win::user;

namespace {

// Supplies the fallback answer to window messages: one switch hands text to DefaultText, frame
// work to the nc functions and menu commands to menu::SysCommand, and turns keys and close
// requests into further messages. Work often travels by chained sends: Alt+F4 becomes
// WM_SYSCOMMAND with SC_CLOSE at the top-level window, that becomes WM_CLOSE, and that destroys
// the window. WM_WINDOWPOSCHANGED is likewise turned into WM_SIZE and WM_MOVE by SendSizeAndMove.
// A send can run a procedure that destroys the window, so a Window pointer has to be looked up
// again from its handle afterwards.
WPARAM SizeType(const Window& w) {
    if (w.style & WS_MINIMIZE) return SIZE_MINIMIZED;
    if (w.style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

}  // namespace

namespace win::user {

// WM_SIZE and WM_MOVE as the window now stands.
void SendSizeAndMove(HWND h, bool size, bool move, bool size_first) {
    Window* w = GetWindowObject(h);
    if (!w) return;
    // Cleared before the sends, so a ShowWindow running inside a handler doesn't find need_size
    // set and send both messages again.
    if (size || move) w->need_size = false;
    // Each lambda looks the window up afresh, because the handler of the first message may have
    // destroyed it or changed its client rectangle.
    auto send_size = [&] {
        Window* x = GetWindowObject(h);
        if (!x) return;
        Send(h, WM_SIZE, SizeType(*x),
             MAKELPARAM(static_cast<WORD>(x->client.right - x->client.left),
                        static_cast<WORD>(x->client.bottom - x->client.top)));
    };
    auto send_move = [&] {
        Window* x = GetWindowObject(h);
        if (!x) return;
        // The client area's origin in the parent's client coordinates.
        int cx = x->rect.left + x->client.left;
        // rect is relative to the parent's client area and client to rect, so a rect.top of 50 and
        // a client.top of 20 give 70.
        int cy = x->rect.top + x->client.top;
        Send(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)));
    };
    if (size_first) {
        if (size) send_size();
        if (move) send_move();
    } else {
        if (move) send_move();
        if (size) send_size();
    }
}

}  // namespace win::user

LRESULT DefWindowProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = GetWindowObject(h);
    if (!w) return 0;
    switch (message) {
        case WM_NCCREATE:
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            return DefaultText(h, message, wparam, lparam);
        case WM_NCCALCSIZE: {
            auto* p = LParamTo<NCCALCSIZE_PARAMS>(lparam);
            // The rectangle is converted in place from window to client; RecalcClient, which sends
            // this message, reads its result from the same slot.
            if (p) p->rgrc[0] = nc::ClientFromWindow(*w, p->rgrc[0]);
            return 0;
        }
        case WM_NCHITTEST:
            // The halves are read as signed: x = -5 arrives as the word 0xFFFB and must not turn
            // into 65531.
            return nc::HitTest(h, POINT{LoSigned(static_cast<DWORD>(lparam)),
                                        HiSigned(static_cast<DWORD>(lparam))});
        case WM_NCPAINT:
            nc::Paint(h);
            return 0;
        case WM_NCACTIVATE:
            nc::Activate(h, wparam != 0);
            return TRUE;
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
        case WM_NCRBUTTONDBLCLK:
            return nc::Mouse(h, message, wparam, lparam);
        case WM_SYSCOMMAND:
            // The low four bits are masked off for the comparison, so 0xF063 still selects
            // SC_CLOSE (0xF060). The nc and menu functions get the unmasked wparam.
            switch (wparam & 0xFFF0) {
                case SC_CLOSE:
                    // CS_NOCLOSE stops Alt+F4 as well, since that arrives here as SC_CLOSE.
                    if (!(w->cls->style & CS_NOCLOSE)) Send(h, WM_CLOSE, 0, 0);
                    return 0;
                case SC_MINIMIZE:
                    ShowWindow(h, SW_MINIMIZE);
                    return 0;
                case SC_MAXIMIZE:
                    ShowWindow(h, SW_SHOWMAXIMIZED);
                    return 0;
                case SC_RESTORE:
                    ShowWindow(h, SW_RESTORE);
                    return 0;
                case SC_TASKLIST:
                    ShowTaskList();
                    return 0;
                case SC_KEYMENU:
                case SC_MOUSEMENU:
                    if (!IsTopLevel(*w)) return 0;
                    menu::SysCommand(h, wparam, lparam);
                    return 0;
                default:
                    return nc::SysCommand(h, wparam, lparam);
            }
        case WM_SYSKEYDOWN:
            // Alt+F4 closes the top-level window.
            if (wparam == VK_F4 && (static_cast<DWORD>(lparam) & 0x20000000u)) {
                // 0x20000000 is the bit CookKey sets while Alt is down. The command goes to the
                // top-level window, so the key works with the focus in a child.
                if (HWND top = TopLevelOf(h)) Send(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_SYSKEYUP:
            // Alt or F10 pressed and released alone enters the menu bar.
            if ((wparam == VK_MENU || wparam == VK_F10) && State().last_key_down == wparam) {
                // No letter goes along here (lparam 0), whereas WM_SYSCHAR passes its character in
                // that place.
                if (HWND top = TopLevelOf(h)) Send(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
            }
            return 0;
        case WM_SYSCHAR:
            // Alt and a letter: the menu's mnemonic (Alt+Space the system menu).
            if (HWND top = TopLevelOf(h)) Send(top, WM_SYSCOMMAND, SC_KEYMENU, wparam);
            return 0;
        case WM_CLOSE:
            DestroyWindow(h);
            return 0;
        case WM_QUERYENDSESSION:
        case WM_QUERYOPEN:
            return TRUE;
        case WM_ICONERASEBKGND:
            // An icon stands on the desktop, so the desktop shows around its picture.
            FillWithSystemColour(static_cast<HDC>(wparam), COLOR_BACKGROUND);
            return 1;
        case WM_ERASEBKGND: {
            HBRUSH brush = w->cls->background;
            if (!brush) return 0;
            FillWithBrush(static_cast<HDC>(wparam), brush);
            return 1;
        }
        case WM_PAINT: {
            // The empty pair still matters: BeginPaint validates the update region, and without
            // that WM_PAINT would keep coming.
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_PAINTICON:
            nc::PaintIcon(h);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            auto* pos = LParamTo<WINDOWPOS>(lparam);
            if (!pos) return 0;
            // The internal flags say whether the client area moved or changed size.
            constexpr UINT kNoClientSize = 0x0800, kNoClientMove = 0x1000;
            // The flags are negatives, so an absent bit means a change: a window moved without
            // resizing has only kNoClientSize set and gets WM_MOVE alone.
            SendSizeAndMove(h, !(pos->flags & kNoClientSize), !(pos->flags & kNoClientMove), false);
            return 0;
        }
        case WM_SETCURSOR: {
            // The parent may decide first; then the class cursor in the client area.
            if (!IsTopLevel(*w) && w->parent) {
                if (Send(w->parent, WM_SETCURSOR, wparam, lparam)) return TRUE;
                // The parent's handler may have destroyed this window, so w is fetched again
                // before its class is read.
                w = GetWindowObject(h);
                if (!w) return FALSE;
            }
            // The sign has to survive because HTERROR is negative: the word 0xFFFE must become -2
            // to match it.
            LRESULT hit = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lparam)));
            UINT mouse = HIWORD(static_cast<DWORD>(lparam));
            if (hit == HTERROR) {
                if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) {
                    MessageBeep(0);
                }
                return FALSE;
            }
            if (hit == HTCLIENT) {
                if (w->cls->cursor) SetCursor(w->cls->cursor);
                return FALSE;
            }
            SetCursor(nc::CursorFor(hit));
            return FALSE;
        }
        case WM_MOUSEACTIVATE:
            if (!IsTopLevel(*w) && w->parent) {
                LRESULT r = Send(w->parent, WM_MOUSEACTIVATE, wparam, lparam);
                // A nonzero answer from the parent settles it for the child; 0 leads on to
                // MA_ACTIVATE.
                if (r) return r;
            }
            return MA_ACTIVATE;
        case WM_CANCELMODE:
            if (State().capture == h) ReleaseCapture();
            return 0;
        case WM_CTLCOLOR: {
            HDC dc = static_cast<HDC>(wparam);
            return SystemCtlColor(dc, HIWORD(static_cast<DWORD>(lparam)));
        }
        // Returning 0 leaves the sender's structure untouched, so QueryMinMaxInfo and PlaceWindow
        // go on with the values they filled in.
        case WM_GETMINMAXINFO:
        case WM_WINDOWPOSCHANGING:
        case WM_SHOWWINDOW:
        case WM_ACTIVATE:
        default:
            return 0;
    }
}

LRESULT CallWindowProc(FARPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!procedure) return 0;
    return FromFarProc<WindowProcedure>(procedure)(window, message, wparam, lparam);
}
