// Input: the device's input turned into messages, mouse capture and cursor, keyboard
// focus and key state, activation, enabling, and beeps.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/user/cursors.h"
#include "platform/user/nonclient.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_objects.h"
#include "platform/user/user_state.h"

namespace win::user {

namespace {

// Turns device input into window messages in two stages. The Inject functions record key, button
// and pointer changes in the shared State() and queue a RawInput; CookInput later takes one item,
// picks its target from the capture, the focus or the window under the pointer, and appends
// finished messages to cooked_input. Capture, focus, activation and cursor live in the same state.
// Changing focus or activation sends messages whose handlers may change it again, so the losing
// window is told first and the state is compared once more before the new window takes over.
constexpr UINT kDoubleClickMs = 500;

// A null h is within nothing, so callers can pass an empty capture or focus directly.
bool Within(HWND h, HWND root) {
    return h && (h == root || IsChild(root, h));
}

void SetFocusInternal(HWND h) {
    UserState& s = State();
    HWND old = s.focus;
    if (old == h) return;
    if (old && GetWindowObject(old)) {
        Send(old, WM_KILLFOCUS, h, 0);
        // s.focus still names the old window while WM_KILLFOCUS is handled. If it differs
        // afterwards, the handler's choice stands and this call gives way.
        if (s.focus != old) return;  // the window moved the focus itself
    }
    s.focus = h;
    if (h && GetWindowObject(h)) Send(h, WM_SETFOCUS, old, 0);
}

void SendActivateApp(bool active) {
    UserState& s = State();
    // Set before the messages, so that activating another window from a handler doesn't start a
    // second round of them.
    s.app_active = active;
    for (HWND top : std::vector<HWND>(GetWindowObject(s.desktop)->children)) {
        Send(top, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
    }
}

UINT MouseMessage(const RawInput& in, bool client) {
    static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static const UINT kNcDown[] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};
    static const UINT kNcUp[] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, WM_NCMBUTTONUP};
    // The button number indexes the tables as 0 left, 1 right and 2 middle; a number outside that
    // range is clamped into it.
    int b = std::clamp(in.button, 0, 2);
    switch (in.kind) {
        case RawInput::Kind::kButtonDown:
            return client ? kDown[b] : kNcDown[b];
        case RawInput::Kind::kButtonUp:
            return client ? kUp[b] : kNcUp[b];
        default:
            return client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    }
}

// Works in a fixed order: target, activation, cursor, parents, double click, then the queued
// message. The early steps send messages directly, so the target is checked again and the input
// dropped if it has gone. With a capture, activation and cursor are skipped and everything counts
// as client input.
void CookMouse(const RawInput& in) {
    UserState& s = State();
    LRESULT hit = HTCLIENT;
    HWND target;
    bool captured = s.capture && GetWindowObject(s.capture);
    if (captured) {
        target = s.capture;
    } else {
        target = WindowAtPoint(in.pt, &hit);
    }
    bool client = hit == HTCLIENT || captured;
    UINT message = MouseMessage(in, client);
    if (!captured) {
        if (in.kind == RawInput::Kind::kButtonDown) {
            HWND top = TopLevelOf(target);
            Window* t = GetWindowObject(top);
            // A disabled top-level window isn't activated by a press; it hears of the press only
            // through WM_SETCURSOR, where DefWindowProc beeps.
            if (top && top != s.active && t && !(t->style & WS_DISABLED)) {
                LRESULT r = Send(target, WM_MOUSEACTIVATE, top,
                                 MAKELONG(static_cast<WORD>(hit), MouseMessage(in, true)));
                if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) ActivateWindow(top, WA_CLICKACTIVE);
                // Both answers swallow the press, so it is never queued; with 4 the window isn't
                // activated either.
                if (r == MA_ACTIVATEANDEAT || r == 4) return;
                if (!GetWindowObject(target)) return;
            }
        }
        // The high word carries the client form of the message even over a frame, because
        // DefWindowProc compares it with WM_LBUTTONDOWN and its like.
        Send(target, WM_SETCURSOR, target,
             MAKELONG(static_cast<WORD>(hit), MouseMessage(in, true)));
        if (hit == HTERROR || !GetWindowObject(target)) return;
    }
    s.mouse_window = target;

    // A press on a child tells its parents, from the nearest up, where it fell.
    if (in.kind == RawInput::Kind::kButtonDown && client) {
        for (Window* c = GetWindowObject(target); c && !IsTopLevel(*c) && c->parent;) {
            // The style ends the climb altogether, so ancestors further up don't hear of the press
            // either.
            if (c->ex_style & WS_EX_NOPARENTNOTIFY) break;
            HWND parent = c->parent;
            POINT p = in.pt;
            ScreenToClient(parent, &p);
            Send(parent, WM_PARENTNOTIFY, MouseMessage(in, true),
                 MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
            // A parent destroyed by its own handler gives null here, which ends the loop.
            c = GetWindowObject(parent);
        }
        if (!GetWindowObject(target)) return;
    }

    if (in.kind == RawInput::Kind::kButtonDown) {
        int dx = std::abs(in.pt.x - s.last_click_pt.x);
        int dy = std::abs(in.pt.y - s.last_click_pt.y);
        // The second press must come within 500 ms and close by: with a metric of 4, up to 4 / 2 +
        // 1 = 3 pixels away on each axis.
        bool second = target == s.last_click_window && message == s.last_click_message &&
                      in.time - s.last_click_time <= kDoubleClickMs &&
                      dx <= nc::Metric(SM_CXDOUBLECLK) / 2 + 1 &&
                      dy <= nc::Metric(SM_CYDOUBLECLK) / 2 + 1;
        if (second) {
            // Forgetting the window makes a third quick press the first of a new pair instead of
            // another double click.
            s.last_click_window = 0;
            // The double-click message lies two above the press: 0x0201 + 2 = 0x0203,
            // WM_LBUTTONDBLCLK. For a client press on a class without CS_DBLCLKS it stays an
            // ordinary press.
            Window* w = GetWindowObject(target);
            // Non-client double clicks always come; client ones only to CS_DBLCLKS classes.
            if (!client || (w && (w->cls->style & CS_DBLCLKS))) message += 2;
        } else {
            s.last_click_window = target;
            s.last_click_message = message;
            s.last_click_time = in.time;
            s.last_click_pt = in.pt;
        }
    }

    WPARAM wparam;
    LPARAM lparam;
    // Client messages carry the held keys and client coordinates, non-client ones the hit code and
    // screen coordinates.
    if (client) {
        POINT p = in.pt;
        ScreenToClient(target, &p);
        wparam = in.mouse_keys;
        lparam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    } else {
        wparam = static_cast<WPARAM>(hit);
        lparam = MAKELPARAM(static_cast<WORD>(in.pt.x), static_cast<WORD>(in.pt.y));
    }
    s.cooked_input.push_back(MSG{target, message, wparam, lparam, in.time, in.pt});
}

void CookKey(const RawInput& in) {
    UserState& s = State();
    // Ctrl+Esc is the system's: the active window is asked for the task list.
    if (in.vk == VK_ESCAPE && in.ctrl && !in.alt) {
        // Press and release both end here, so the focus window doesn't see this Escape; only the
        // press asks for the list.
        if (in.kind == RawInput::Kind::kKeyDown && s.active && GetWindowObject(s.active)) {
            s.cooked_input.push_back(
                MSG{s.active, WM_SYSCOMMAND, SC_TASKLIST, 0, in.time, s.cursor_pos});
        }
        return;
    }
    HWND target = s.focus;
    // Alt makes a key a system key unless Ctrl is down too: Alt+F4 gives WM_SYSKEYDOWN,
    // Ctrl+Alt+F4 WM_KEYDOWN. Alt itself and F10 count as system keys in either case.
    bool sys = (in.alt && !in.ctrl) || in.vk == VK_MENU || in.vk == VK_F10;
    if (!target || !GetWindowObject(target)) {
        // Without a focus the active window hears the keys, as system keys.
        target = s.active;
        sys = true;
    }
    if (!target) return;
    bool up = in.kind == RawInput::Kind::kKeyUp;
    UINT message = sys ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    // Starts as a repeat count of 1; the bits above it mark Alt, a key that was already down, and
    // a release. A held key repeats as 0x40000001 and is released as 0xC0000001.
    DWORD lparam = 1;
    if (in.alt) lparam |= 0x20000000u;
    if (in.was_down || up) lparam |= 0x40000000u;
    if (up) lparam |= 0x80000000u;
    s.cooked_input.push_back(MSG{target, message, static_cast<WPARAM>(in.vk),
                                 static_cast<LPARAM>(lparam), in.time, s.cursor_pos});
}

// Sends a character as a press and release of VK_PROCESSKEY with its code in the high word of the
// press: 0x82A0 gives an lparam of 0x82A00001.
void CookCharacter(const RawInput& in) {
    UserState& s = State();
    HWND target = s.focus && GetWindowObject(s.focus) ? s.focus : s.active;
    if (!target) return;
    s.cooked_input.push_back(MSG{target, WM_KEYDOWN, static_cast<WPARAM>(VK_PROCESSKEY),
                                 MAKELPARAM(1, static_cast<WORD>(in.character)), in.time,
                                 s.cursor_pos});
    s.cooked_input.push_back(MSG{target, WM_KEYUP, static_cast<WPARAM>(VK_PROCESSKEY),
                                 static_cast<LPARAM>(0xC0000001u), in.time, s.cursor_pos});
}

// The window that scrolls: the nearest one at the pointer, or above it, with the scroll
// bar; the window at the pointer when none has one.
HWND WheelTarget(POINT pt, DWORD bar_style) {
    UserState& s = State();
    // A live capture takes the wheel as it takes the mouse, wherever the pointer is.
    HWND at = s.capture && GetWindowObject(s.capture) ? s.capture : WindowAtPoint(pt, nullptr);
    for (HWND h = at; h && h != s.desktop;) {
        Window* w = GetWindowObject(h);
        if (!w) break;
        if (w->style & bar_style) return h;
        if (IsTopLevel(*w)) break;
        h = w->parent;
    }
    // Over the bare desktop nothing scrolls, and 0 makes CookWheel drop the movement.
    return at == s.desktop ? 0 : at;
}

void CookWheel(const RawInput& in) {
    UserState& s = State();
    auto scroll = [&](int notches, UINT message, DWORD bar_style, WPARAM back, WPARAM forward) {
        if (!notches) return;
        HWND target = WheelTarget(in.pt, bar_style);
        Window* w = GetWindowObject(target);
        if (!w || (w->style & WS_DISABLED)) return;
        WPARAM code = notches > 0 ? back : forward;
        // Each notch becomes kWheelLines separate line messages, and one SB_ENDSCROLL closes the
        // whole batch.
        int lines = std::abs(notches) * kWheelLines;
        for (int i = 0; i < lines; ++i) {
            s.cooked_input.push_back(MSG{target, message, code, 0, in.time, in.pt});
        }
        s.cooked_input.push_back(MSG{target, message, SB_ENDSCROLL, 0, in.time, in.pt});
    };
    scroll(in.wheel_v, WM_VSCROLL, WS_VSCROLL, SB_LINEUP, SB_LINEDOWN);
    // The sign is turned because scroll takes positive as backwards: wheel_h = 1 becomes -1 and
    // selects SB_LINERIGHT.
    scroll(-in.wheel_h, WM_HSCROLL, WS_HSCROLL, SB_LINELEFT, SB_LINERIGHT);
}

// Reads the state at the moment of injection. InjectButton changes its bit before calling this, so
// a left press carries MK_LBUTTON and its release doesn't.
WPARAM MouseKeys() {
    UserState& s = State();
    WPARAM k = 0;
    if (s.async_state[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
    if (s.async_state[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
    if (s.async_state[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
    if (s.async_state[VK_SHIFT] & 0x80) k |= MK_SHIFT;
    if (s.async_state[VK_CONTROL] & 0x80) k |= MK_CONTROL;
    return k;
}

}  // namespace

// True means that the kind was handled, not that a message was queued: a press swallowed by
// activation returns true as well.
bool CookInput(const RawInput& in) {
    switch (in.kind) {
        case RawInput::Kind::kMouseMove:
        case RawInput::Kind::kButtonDown:
        case RawInput::Kind::kButtonUp:
            CookMouse(in);
            return true;
        case RawInput::Kind::kKeyDown:
        case RawInput::Kind::kKeyUp:
            CookKey(in);
            return true;
        case RawInput::Kind::kCharacter:
            CookCharacter(in);
            return true;
        case RawInput::Kind::kWheel:
            CookWheel(in);
            return true;
    }
    return false;
}

// A null h deactivates the current window. The new one is raised first, then the old one is told,
// s.active changes, and only then does the new one hear of it.
void ActivateWindow(HWND h, WPARAM how) {
    UserState& s = State();
    HWND old = s.active;
    if (h == old) return;
    if (h && !GetWindowObject(h)) return;
    if (h) {
        Window* desk = GetWindowObject(s.desktop);
        if (!desk->children.empty() && desk->children.front() != h) {
            SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    if (old && GetWindowObject(old)) {
        Send(old, WM_NCACTIVATE, FALSE, 0);
        Send(old, WM_ACTIVATE, WA_INACTIVE, MAKELONG(h, IsIconic(old) ? 1 : 0));
        if (s.active != old) return;  // the window activated another one itself
    }
    s.active = h;
    // WM_ACTIVATEAPP marks the step between no active window and some active window; switching
    // from one window to another doesn't send it.
    if (h && !s.app_active) SendActivateApp(true);
    if (!h && s.app_active) SendActivateApp(false);
    if (h && GetWindowObject(h)) {
        Send(h, WM_NCACTIVATE, TRUE, 0);
        Send(h, WM_ACTIVATE, how, MAKELONG(old, IsIconic(h) ? 1 : 0));
        // The newly active window takes the focus unless it placed it inside itself.
        if (s.active == h && GetWindowObject(h) && !Within(s.focus, h)) {
            // An icon gets no focus, so CookKey delivers its keys to it as system keys.
            SetFocusInternal(IsIconic(h) ? 0 : h);
        }
    }
    if (!h) SetFocusInternal(0);
}

// Prefers a visible, enabled owner, then takes the topmost window that is visible, enabled and no
// icon. Does nothing unless h is the active window.
void ActivateNext(HWND h) {
    UserState& s = State();
    if (s.active != h) return;
    Window* w = GetWindowObject(h);
    HWND next = 0;
    if (w && w->owner) {
        Window* o = GetWindowObject(w->owner);
        if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) next = w->owner;
    }
    if (!next) {
        for (HWND top : GetWindowObject(s.desktop)->children) {
            Window* t = GetWindowObject(top);
            // The destroying test keeps activation from landing on a window that is itself being
            // torn down.
            if (top == h || !t || t->destroying) continue;
            if ((t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !(t->style & WS_MINIMIZE)) {
                next = top;
                break;
            }
        }
    }
    // With no other window to take it, an icon stays active (its title highlighted, the
    // keys its own); a window that goes away is deactivated by its caller.
    if (!next) return;
    ActivateWindow(next, WA_ACTIVE);
}

// Activation is passed on before the focus, since activating another window usually moves the
// focus as well. Focus still inside h then goes to a child's visible parent, or to no window.
void WindowGoingAway(HWND h) {
    UserState& s = State();
    if (Within(s.capture, h)) s.capture = 0;
    if (s.active == h) {
        ActivateNext(h);
        // ActivateNext found no candidate and left h active, so it is deactivated here.
        if (s.active == h) ActivateWindow(0, WA_INACTIVE);
    }
    if (Within(s.focus, h)) {
        Window* w = GetWindowObject(h);
        HWND parent = w && !IsTopLevel(*w) ? w->parent : 0;
        SetFocusInternal(parent && IsWindowVisible(parent) ? parent : 0);
    }
}

void InjectMouseMove(int x, int y) {
    UserState& s = State();
    // The pointer is kept on the screen: with a width of 640, x = 700 becomes 639.
    s.cursor_pos =
        POINT{std::clamp(x, 0, s.screen_width - 1), std::clamp(y, 0, s.screen_height - 1)};
    RawInput in;
    in.kind = RawInput::Kind::kMouseMove;
    in.pt = s.cursor_pos;
    in.mouse_keys = MouseKeys();
    in.time = Now();
    s.raw_input.push_back(in);
}

void InjectButton(int button, bool down) {
    UserState& s = State();
    static const int kVk[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    int b = std::clamp(button, 0, 2);
    BYTE& k = s.async_state[kVk[b]];
    k = down ? static_cast<BYTE>(k | 0x80) : static_cast<BYTE>(k & ~0x80);
    RawInput in;
    in.kind = down ? RawInput::Kind::kButtonDown : RawInput::Kind::kButtonUp;
    in.button = b;
    in.pt = s.cursor_pos;
    in.mouse_keys = MouseKeys();
    in.time = Now();
    s.raw_input.push_back(in);
}

void InjectKey(int virtual_key, bool down) {
    UserState& s = State();
    int vk = virtual_key & 0xFF;
    RawInput in;
    in.kind = down ? RawInput::Kind::kKeyDown : RawInput::Kind::kKeyUp;
    in.vk = vk;
    // Must be read before the state changes below, or every press would look like a repeat.
    in.was_down = (s.async_state[vk] & 0x80) != 0;
    BYTE& k = s.async_state[vk];
    if (down) {
        // The low bit flips on the first press only, not while the key repeats: 0x00 goes to 0x81
        // on a press, 0x01 on release, then 0x80 and 0x00 the next time.
        if (!(k & 0x80)) k ^= 0x01;
        k |= 0x80;
    } else {
        k &= static_cast<BYTE>(~0x80);
    }
    // Read after the update, so a press of Alt already counts as Alt down and its release no
    // longer does.
    in.alt = (s.async_state[VK_MENU] & 0x80) != 0;
    in.ctrl = (s.async_state[VK_CONTROL] & 0x80) != 0;
    in.time = Now();
    s.raw_input.push_back(in);
}

void InjectCharacter(unsigned cp932_code) {
    // The code has to fit into 16 bits, because CookCharacter stores it in one word of lparam.
    if (!cp932_code || cp932_code > 0xFFFF) return;
    RawInput in;
    in.kind = RawInput::Kind::kCharacter;
    in.character = cp932_code;
    in.time = Now();
    State().raw_input.push_back(in);
}

void InjectWheel(int vertical_notches, int horizontal_notches) {
    if (!vertical_notches && !horizontal_notches) return;
    UserState& s = State();
    RawInput in;
    in.kind = RawInput::Kind::kWheel;
    in.pt = s.cursor_pos;
    in.wheel_v = vertical_notches;
    in.wheel_h = horizontal_notches;
    in.time = Now();
    s.raw_input.push_back(in);
}

}  // namespace win::user

using namespace win::user;

// A null or unknown window leaves the capture as it is; giving it up goes through ReleaseCapture.
HWND SetCapture(HWND window) {
    UserState& s = State();
    HWND old = s.capture;
    if (GetWindowObject(window)) s.capture = window;
    return old;
}

void ReleaseCapture() {
    State().capture = 0;
}

HWND GetCapture() {
    return State().capture;
}

void GetCursorPos(LPPOINT point) {
    if (point) *point = State().cursor_pos;
}

// Queues a mouse move like one from the device, so messages follow from it, while GetCursorPos
// reports the new place at once.
void SetCursorPos(int x, int y) {
    InjectMouseMove(x, y);
}

UINT GetDoubleClickTime() {
    return kDoubleClickMs;
}

HCURSOR SetCursor(HCURSOR cursor) {
    UserState& s = State();
    HCURSOR old = s.cursor;
    s.cursor = cursor;
    if (cursor != old) NotifyCursorChanged(cursor);
    return old;
}

HCURSOR GetCursor() {
    return State().cursor;
}

// Calls nest: from a count of 0, two hides give -2, and ShownCursor returns the cursor again only
// after two shows.
int ShowCursor(BOOL show) {
    UserState& s = State();
    s.cursor_count += show ? 1 : -1;
    return s.cursor_count;
}

namespace {

HANDLE StandardObject(std::uintptr_t id, bool icon) {
    // The system's own cursors and icons: one handle each for the session.
    HANDLE found = 0;
    // Both id and kind must match, because the ids 32512 to 32516 name a cursor as well as an
    // icon.
    UserObjects().ForEach([&](HANDLE h, UserObject& o) {
        auto* c = dynamic_cast<CursorObject*>(&o);
        if (c && c->standard == id && c->icon == icon) found = h;
    });
    if (found) return found;
    auto c = std::make_unique<CursorObject>();
    c->standard = id;
    c->icon = icon;
    c->picture = icon ? StandardIconPicture(id) : StandardCursorPicture(id);
    return UserObjects().Add(std::move(c));
}

bool IsStandardCursor(std::uintptr_t id) {
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32646);
}

}  // namespace

namespace win::user {

HCURSOR ShownCursor() {
    UserState& s = State();
    return s.cursor_count < 0 ? 0 : s.cursor;
}

}  // namespace win::user

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    auto id = reinterpret_cast<std::uintptr_t>(name);
    // Without an instance the pointer's value is itself the id and is not read as a string; an id
    // outside the known ranges gives 0.
    if (!instance) return IsStandardCursor(id) ? StandardObject(id, false) : 0;
    return LoadResourceCursor(instance, name, false);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    auto id = reinterpret_cast<std::uintptr_t>(name);
    if (!instance) return (id >= 32512 && id <= 32516) ? StandardObject(id, true) : 0;
    return LoadResourceCursor(instance, name, true);
}

// Returns the previous focus even when nothing changes. Null takes the focus away, while an
// unknown window is ignored.
HWND SetFocus(HWND window) {
    UserState& s = State();
    HWND old = s.focus;
    if (window && !GetWindowObject(window)) return old;
    if (window == old) return old;
    if (window) {
        HWND top = TopLevelOf(window);
        if (top && top != s.active) {
            ActivateWindow(top, WA_ACTIVE);
            // Activation sends messages and moves the focus itself, so it may already have arrived
            // at window.
            if (s.focus == window) return old;
        }
    }
    SetFocusInternal(window);
    return old;
}

HWND GetFocus() {
    return State().focus;
}

int GetKeyState(int virtual_key) {
    BYTE k = State().key_state[virtual_key & 0xFF];
    // A pressed key gives a negative value with the toggle in bit 0: a stored 0x81 becomes 0xFF81,
    // which is -127.
    return static_cast<std::int16_t>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

int GetAsyncKeyState(int virtual_key) {
    // async_state changes at injection, so the answer can run ahead of messages still waiting in
    // the queue.
    BYTE k = State().async_state[virtual_key & 0xFF];
    return static_cast<std::int16_t>((k & 0x80) ? 0x8000 : 0);
}

HWND SetActiveWindow(HWND window) {
    UserState& s = State();
    HWND old = s.active;
    HWND top = TopLevelOf(window);
    if (!top) return old;
    ActivateWindow(top, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    return State().active;
}

// Returns whether the window was disabled before. Messages go out only when the state really
// changes.
BOOL EnableWindow(HWND window, BOOL enable) {
    UserState& s = State();
    Window* w = GetWindowObject(window);
    if (!w) return FALSE;
    bool was_disabled = (w->style & WS_DISABLED) != 0;
    if (enable && was_disabled) {
        w->style &= ~WS_DISABLED;
        Send(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !was_disabled) {
        // Set before the sends, so handlers find the window disabled. Capture and focus are dealt
        // with before WM_ENABLE tells the window of the change.
        w->style |= WS_DISABLED;
        if (s.capture == window) Send(window, WM_CANCELMODE, 0, 0);
        if (Within(s.focus, window)) SetFocusInternal(0);
        Send(window, WM_ENABLE, FALSE, 0);
    }
    return was_disabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    Window* w = GetWindowObject(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

void MessageBeep(UINT type) {
    NotifyBeep(type);
}
