// Window classes and windows: registration, creation and destruction, relations,
// window words and longs, window text.
#include <algorithm>
#include <cstring>

#include "platform/kernel/codepage.h"
#include "platform/user/controls.h"
#include "platform/user/menu.h"
#include "platform/user/nonclient.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_dc.h"
#include "platform/user/user_objects.h"
#include "platform/user/user_state.h"

namespace win::user {

namespace {

// Case is folded for ASCII letters alone, so "Button" equals "BUTTON" while bytes from 0x80 up
// must match exactly. The length test comes first and lets the loop index both views by one
// counter.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// A class name or an atom given as MAKEINTATOM.
std::string ClassKey(LPCSTR name) {
    auto value = reinterpret_cast<std::uintptr_t>(name);
    // A value below 0x10000 is an integer identifier, not an address, and must not be read as a
    // string; 5 becomes "#5". RegisterClass uses the same form to store a menu name.
    if (value < 0x10000) return "#" + std::to_string(value);
    return name;
}

// Looks a class up by atom when the pointer value is below 0x10000, otherwise by name without
// regard to case. The caller gets a share in the class, so it outlives a removal from the list
// while still held.
std::shared_ptr<WindowClass> FindClass(LPCSTR name) {
    if (!name) return nullptr;
    auto value = reinterpret_cast<std::uintptr_t>(name);
    for (auto& c : State().classes) {
        if (value < 0x10000 ? c->atom == value : SameName(c->name, name)) return c;
    }
    return nullptr;
}

// Window procedure of the desktop. The erase returns 1 to report the background as done, and
// titles of minimized windows are drawn here because they stand on the desktop, outside the
// windows' own areas.
LRESULT DesktopProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            FillWithSystemColour(static_cast<HDC>(wparam), COLOR_BACKGROUND);
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            nc::PaintIconTitles(dc);
            EndPaint(h, &ps);
            return 0;
        }
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

// Destroys one window and its children: WM_DESTROY first to the window, then the
// children are destroyed whole, then WM_NCDESTROY; the object goes last.
void DestroyTree(HWND h) {
    Window* w = GetWindowObject(h);
    if (!w) return;
    // Set before the first message, so that a handler calling DestroyWindow on this window gets
    // TRUE back at once instead of starting a second destruction.
    w->destroying = true;
    Send(h, WM_DESTROY, 0, 0);
    // The handler may have removed the window, which leaves the old pointer dangling; hence a new
    // lookup after each Send in this function.
    w = GetWindowObject(h);
    if (!w) return;
    // The loop runs over a copy because each destroyed child erases itself from this window's
    // list.
    for (HWND child : std::vector<HWND>(w->children)) DestroyTree(child);
    Send(h, WM_NCDESTROY, 0, 0);
    w = GetWindowObject(h);
    if (!w) return;
    KillWindowTimers(h);
    ForgetWindowPaint(h);
    menu::WindowDestroyed(*w);
    UserState& s = State();
    // From here on nothing may keep the handle: capture, focus, activation, mouse tracking, the
    // parent's list and both message queues are cleared of it before the object goes.
    if (s.capture == h) s.capture = 0;
    if (s.focus == h) s.focus = 0;
    if (s.active == h) s.active = 0;
    if (s.mouse_window == h) s.mouse_window = 0;
    if (Window* p = GetWindowObject(w->parent)) std::erase(p->children, h);
    std::erase_if(s.posted, [h](const PostedMessage& m) { return m.msg.hwnd == h; });
    std::erase_if(s.cooked_input, [h](const MSG& m) { return m.hwnd == h; });
    // The count must drop while w is still valid, since Remove ends the object's life.
    // UnregisterClass refuses a class whose count is above zero.
    w->cls->windows--;
    s.windows.Remove(h);
}

// Shared by WM_SETTEXT and WM_NCCREATE. A null text counts as empty, and an unchanged text returns
// early, with no repaint and no caption notice.
void SetTextInternal(Window& w, LPCSTR text) {
    std::string value = text ? text : "";
    if (value == w.text) return;
    // An icon's title stands on the desktop.
    bool icon = IsTopLevel(w) && (w.style & WS_MINIMIZE) && IsReallyVisible(w);
    // The title's rectangle is taken both before and after the change, so that the area of the old
    // title and that of the new one are redrawn even if they differ in size.
    if (icon) InvalidateScreen(Region(nc::IconTitleRect(w)));
    w.text = value;
    if (icon) InvalidateScreen(Region(nc::IconTitleRect(w)));
    if (IsTopLevel(w) && !w.quiet_caption) NotifyCaptionChanged(w.handle, w.cls->name, w.text);
}

}  // namespace

UserState::UserState() = default;

// Built on first use. ResetUser renews the object in place, so a reference obtained earlier still
// names the current state, though pointers to windows or classes inside it do not survive.
UserState& State() {
    static UserState state;
    return state;
}

// Callers treat null as "no such window". The pointer holds until the window is removed, and any
// sent message can cause that, so look the handle up again after Send, ShowWindow or SetWindowPos.
Window* GetWindowObject(HWND h) {
    return State().windows.Get(h);
}

// The desktop itself has parent 0 and so is not top-level; the first test also keeps a window
// without a parent from matching while no desktop exists yet.
bool IsTopLevel(const Window& w) {
    return w.parent != 0 && w.parent == State().desktop;
}

// Climbs the parents until it reaches a child of the desktop. An unknown handle and the desktop
// itself both give 0, which is how an unowned window ends up with owner 0.
HWND TopLevelOf(HWND h) {
    Window* w = GetWindowObject(h);
    while (w && w->parent && !IsTopLevel(*w)) w = GetWindowObject(w->parent);
    return w && w->parent ? w->handle : 0;
}

// A window's rect is relative to its parent's client area, so this and ScreenClientRect call each
// other up to the desktop. With the parent's client area at (100, 50) on screen, a child at (10,
// 5) lands at (110, 55).
RECT ScreenWindowRect(const Window& w) {
    RECT r = w.rect;
    if (Window* p = GetWindowObject(w.parent)) {
        RECT pc = ScreenClientRect(*p);
        r = RectOffset(r, pc.left, pc.top);
    }
    return r;
}

// The client rectangle is stored relative to the window's own top left corner, not to the parent,
// so adding the window's screen position is enough.
RECT ScreenClientRect(const Window& w) {
    RECT r = ScreenWindowRect(w);
    return RectOffset(w.client, r.left, r.top);
}

// Each ancestor must have WS_VISIBLE, and a minimized ancestor hides what is in it. The window's
// own minimized state does not count, because its icon can still be seen.
bool IsReallyVisible(const Window& w) {
    const Window* p = &w;
    while (p) {
        if (!(p->style & WS_VISIBLE)) return false;
        if (p != &w && (p->style & WS_MINIMIZE)) return false;
        p = GetWindowObject(p->parent);
    }
    return true;
}

// Names a class whose windows CreateWindowEx will refuse to create; an empty name switches this
// off.
void FailWindowsOfClass(std::string_view class_name) {
    State().failing_class = class_name;
}

// Brings the whole user layer back to its starting state and builds a new desktop. Window handles
// and class pointers from before the call must not be used afterwards.
void ResetUser(int screen_width, int screen_height) {
    UserState& s = State();
    ResetClipboard();
    // The state is destroyed and constructed again at the same address, which keeps the reference
    // s usable for the rest of the function. The clipboard is reset before this, while the old
    // state still exists.
    s.~UserState();
    new (&s) UserState();
    UserObjects().Clear();
    ResetDcs();
    s.screen_width = screen_width;
    s.screen_height = screen_height;

    auto desktop_class = std::make_shared<WindowClass>();
    // UnregisterClass compares with this same number to keep the desktop's class registered, so
    // the two must change together.
    desktop_class->atom = 32769;
    desktop_class->name = "#32769";
    desktop_class->proc = DesktopProc;
    s.classes.push_back(desktop_class);
    RegisterControlClasses();

    auto w = std::make_unique<Window>();
    w->cls = desktop_class;
    w->proc = DesktopProc;
    w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = RECT{0, 0, screen_width, screen_height};
    w->client = RECT{0, 0, screen_width, screen_height};
    w->normal_rect = w->rect;
    w->need_size = false;
    desktop_class->windows++;
    s.desktop = s.windows.Add(std::move(w));
    // The handle is known only once the table has taken the window, so it is written back into the
    // object afterwards.
    GetWindowObject(s.desktop)->handle = s.desktop;
    s.cursor = LoadCursor(0, IDC_ARROW);
    s.cursor_pos = POINT{screen_width / 2, screen_height / 2};
    // Marks the whole desktop for painting, with erase, so that DesktopProc gets to fill the
    // background.
    InvalidateRect(s.desktop, nullptr, TRUE);
}

int ScreenWidth() {
    return State().screen_width;
}

int ScreenHeight() {
    return State().screen_height;
}

}  // namespace win::user

using namespace win::user;

// Returns the new atom, or 0 on refusal. Names are unique across all instances and regardless of
// case: with "Edit" registered, "EDIT" is turned down.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    // A negative size would turn into a huge one in the casts to size_t, here and in
    // CreateWindowEx.
    if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbWndExtra > 0x7FFF) return 0;
    // A new class needs a real string; a value this small is an atom and cannot be read as a name.
    if (reinterpret_cast<std::uintptr_t>(wc->lpszClassName) < 0x10000) return 0;
    if (FindClass(wc->lpszClassName)) return 0;
    UserState& s = State();
    if (s.next_atom == 0xFFFF) return 0;
    auto c = std::make_shared<WindowClass>();
    // The counter moves only upwards between resets, so the atom of an unregistered class is not
    // handed out again.
    c->atom = s.next_atom++;
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->class_extra_size = wc->cbClsExtra;
    c->class_extra.assign(static_cast<std::size_t>(wc->cbClsExtra), 0);
    c->window_extra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName) c->menu_name = ClassKey(wc->lpszMenuName);
    s.classes.push_back(c);
    return c->atom;
}

// Fails while windows of the class exist, which relies on the count kept by CreateWindowEx and
// DestroyTree. The instance plays no part in the lookup.
BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance) {
    (void)instance;
    auto c = FindClass(class_name);
    if (!c || c->windows > 0 || c->atom == 32769) return FALSE;
    std::erase(State().classes, c);
    return TRUE;
}

// The last two members, the pointers to the menu name and the class name, are returned as null;
// the rest are copies of what was registered.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, WNDCLASS* out) {
    (void)instance;
    auto c = FindClass(class_name);
    if (!c || !out) return FALSE;
    *out = WNDCLASS{c->style, c->proc,   c->class_extra_size, c->window_extra, c->instance,
                    c->icon,  c->cursor, c->background,       nullptr,         nullptr};
    return TRUE;
}

int GetClassName(HWND window, LPSTR buffer, int size) {
    Window* w = GetWindowObject(window);
    if (!w || !buffer || size <= 0) return 0;
    // Leaves room for the terminator: "Button" with a size of 4 gives "But" and returns 3.
    int n = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
    std::memcpy(buffer, w->cls->name.data(), static_cast<std::size_t>(n));
    buffer[n] = 0;
    return n;
}

WORD GetClassWord(HWND window, int index) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    WindowClass& c = *w->cls;
    switch (index) {
        case GCW_HBRBACKGROUND:
            return c.background;
        case GCW_HCURSOR:
            return c.cursor;
        case GCW_HICON:
            return c.icon;
        case GCW_HMODULE:
            return c.instance;
        case GCW_CBWNDEXTRA:
            return static_cast<WORD>(c.window_extra);
        case GCW_CBCLSEXTRA:
            return static_cast<WORD>(c.class_extra_size);
        case GCW_STYLE:
            return c.style;
        default:
            // Both bytes must lie inside the extra area: with 4 bytes, index 2 is the last that
            // works. The low byte comes first.
            if (index >= 0 && index + 2 <= c.class_extra_size) {
                return static_cast<WORD>(c.class_extra[index] | (c.class_extra[index + 1] << 8));
            }
            return 0;
    }
}

WORD SetClassWord(HWND window, int index, WORD value) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    WindowClass& c = *w->cls;
    // Read before the switch, as the assignments below overwrite the value that has to be
    // returned.
    WORD old = GetClassWord(window, index);
    switch (index) {
        case GCW_HBRBACKGROUND:
            c.background = value;
            break;
        case GCW_HCURSOR:
            c.cursor = value;
            break;
        case GCW_HICON:
            c.icon = value;
            break;
        case GCW_STYLE:
            c.style = value;
            break;
        default:
            if (index >= 0 && index + 2 <= c.class_extra_size) {
                c.class_extra[index] = LOBYTE(value);
                c.class_extra[index + 1] = HIBYTE(value);
            } else {
                // The two sizes and the module handle also end here and cannot be changed, so
                // class_extra_size keeps matching the length of class_extra.
                return 0;
            }
    }
    return old;
}

LONG GetClassLong(HWND window, int index) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    if (index == GCL_WNDPROC) return ProcToLong(ToFarProc(w->cls->proc));
    // The word at index is the low half. Each half is checked by itself, so one that lies outside
    // the extra bytes reads as 0.
    return MAKELONG(GetClassWord(window, index), GetClassWord(window, index + 2));
}

LONG SetClassLong(HWND window, int index, LONG value) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    if (index == GCL_WNDPROC) {
        LONG old = GetClassLong(window, index);
        // A value that stands for no procedure changes nothing. A new procedure applies to windows
        // created later, since each window took its own copy of proc at creation.
        if (FARPROC p = LongToProc(value)) w->cls->proc = FromFarProc<WindowProcedure>(p);
        return old;
    }
    WORD low = SetClassWord(window, index, LOWORD(static_cast<DWORD>(value)));
    WORD high = SetClassWord(window, index + 2, HIWORD(static_cast<DWORD>(value)));
    return MAKELONG(low, high);
}

HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID param) {
    return CreateWindowEx(0, class_name, title, style, x, y, width, height, parent, menu_or_id,
                          instance, param);
}

// Builds the object, enters it in the handle table, asks for size limits, links it to its parent,
// then sends WM_NCCREATE and WM_CREATE and finally shows it. Any of these messages may destroy the
// window, so its existence is checked after each, and 0 is returned once it is gone.
HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu_or_id, HINSTANCE instance,
                    LPVOID param) {
    UserState& s = State();
    auto cls = FindClass(class_name);
    if (!cls) return 0;
    if (!s.failing_class.empty() && SameName(cls->name, s.failing_class)) return 0;
    bool child = (style & WS_CHILD) != 0;
    // A child needs an existing parent. Other windows may pass 0, but a handle that is given must
    // be valid.
    if (child && !GetWindowObject(parent)) return 0;
    if (parent && !GetWindowObject(parent)) return 0;

    auto object = std::make_unique<Window>();
    // The raw pointer stays good after the object is moved into the table, because moving a
    // unique_ptr does not move what it points to.
    Window* w = object.get();
    w->cls = cls;
    // These three bits are held back until ShowWindow applies them at the end, so handlers running
    // during creation see a window that is neither visible, minimized nor maximized.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->ex_style = ex_style;
    w->instance = instance;
    w->proc = cls->proc;
    w->extra.assign(static_cast<std::size_t>(cls->window_extra), 0);
    if (child) {
        w->parent = parent;
        w->id = menu_or_id;
    } else {
        w->parent = s.desktop;
        // A parent given for a window that is not a child becomes its owner, raised to the
        // top-level window that contains it. DestroyWindow uses this link to take owned windows
        // along.
        w->owner = TopLevelOf(parent);
        w->menu = menu_or_id;
        // A menu passed by the caller wins over the class's own, which is loaded from the instance
        // that registered the class.
        if (!w->menu && !cls->menu_name.empty()) {
            w->menu = LoadMenu(cls->instance, cls->menu_name.c_str());
        }
    }

    // Overlapped windows take a cascading place and three quarters of the screen when
    // the caller leaves them to the system.
    bool overlapped = !child && !(style & WS_POPUP);
    if (x == CW_USEDEFAULT) {
        if (overlapped) {
            int step = nc::Metric(SM_CYCAPTION) + nc::Metric(SM_CYFRAME);
            int n = 0;
            for (HWND top : GetWindowObject(s.desktop)->children) {
                if (Window* t = GetWindowObject(top); t && !(t->style & WS_POPUP)) ++n;
            }
            // With a step of 24, the window created while three others exist starts at (72, 72);
            // with eight it returns to (0, 0). A default x also replaces whatever y was given.
            x = y = step * (n % 8);
        } else {
            x = y = 0;
        }
    }
    if (width == CW_USEDEFAULT) {
        if (overlapped) {
            // On a 640 by 480 screen this gives 480 by 360. A default width sets the height too.
            width = s.screen_width * 3 / 4;
            height = s.screen_height * 3 / 4;
        } else {
            width = height = 0;
        }
    }

    HWND h = s.windows.Add(std::move(object));
    if (!h) return 0;
    w->handle = h;
    // Counted only after the table has accepted the window, so the early return above leaves the
    // class's count untouched; DestroyTree takes it back.
    cls->windows++;

    if ((style & WS_THICKFRAME) || overlapped) {
        MINMAXINFO mmi{};
        int fx = nc::Metric(SM_CXFRAME), fy = nc::Metric(SM_CYFRAME);
        mmi.ptMaxSize = POINT{s.screen_width + 2 * fx, s.screen_height + 2 * fy};
        mmi.ptMaxPosition = POINT{-fx, -fy};
        mmi.ptMinTrackSize = POINT{nc::Metric(SM_CXMINTRACK), nc::Metric(SM_CYMINTRACK)};
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        // The defaults above may be changed by the window procedure, and the size is limited by
        // what it leaves in mmi. This message arrives before WM_NCCREATE.
        Send(h, WM_GETMINMAXINFO, 0, PointerToLParam(&mmi));
        if (!GetWindowObject(h)) return 0;
        // std::clamp requires a lower bound no greater than the upper. If a handler sets a minimum
        // of 100 and a maximum of 80, the inner min makes both bounds 80.
        width = std::clamp(width, std::min(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x),
                           mmi.ptMaxTrackSize.x);
        height = std::clamp(height, std::min(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y),
                            mmi.ptMaxTrackSize.y);
    }
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->normal_rect = w->rect;
    // Until RecalcClient runs, the client area is taken to be the whole window.
    w->client = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};

    // New children go to the bottom of their siblings (creation order is tab order);
    // new top-level windows go on top.
    Window* p = GetWindowObject(w->parent);
    if (child) {
        p->children.push_back(h);
    } else {
        p->children.insert(p->children.begin(), h);
    }

    CREATESTRUCT cs{
        param, instance,   menu_or_id, parent, height, width, y, x, static_cast<LONG>(style),
        title, class_name, ex_style};
    // A zero answer calls creation off. The window is already in its parent's list, so DestroyTree
    // has to unlink it, here without the parent notice and hiding that DestroyWindow would do.
    if (!Send(h, WM_NCCREATE, 0, PointerToLParam(&cs))) {
        if (GetWindowObject(h)) DestroyTree(h);
        return 0;
    }
    w = GetWindowObject(h);
    if (!w) return 0;
    // Done between the two messages, so that a WM_CREATE handler placing child windows finds the
    // computed client area.
    RecalcClient(*w, true);
    if (Send(h, WM_CREATE, 0, PointerToLParam(&cs)) == -1) {
        if (GetWindowObject(h)) DestroyWindow(h);
        return 0;
    }
    w = GetWindowObject(h);
    if (!w) return 0;
    if (child && !(ex_style & WS_EX_NOPARENTNOTIFY)) {
        Send(w->parent, WM_PARENTNOTIFY, WM_CREATE, MAKELONG(h, w->id));
        if (!GetWindowObject(h)) return 0;
    }
    // Tests the caller's style, because the copy in the window had these bits removed. Minimized
    // wins if both states are asked for.
    if (style & WS_VISIBLE) {
        int show = (style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                   : (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                           : SW_SHOW;
        ShowWindow(h, show);
    }
    return GetWindowObject(h) ? h : 0;
}

// Tells the parent, destroys owned windows, hides the window, then hands over to DestroyTree. Each
// step can run handlers that finish the job themselves, in which case TRUE is returned early.
BOOL DestroyWindow(HWND h) {
    UserState& s = State();
    Window* w = GetWindowObject(h);
    if (!w || h == s.desktop) return FALSE;
    if (w->destroying) return TRUE;
    if (!IsTopLevel(*w) && !(w->ex_style & WS_EX_NOPARENTNOTIFY)) {
        Send(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELONG(h, w->id));
        w = GetWindowObject(h);
        if (!w || w->destroying) return TRUE;
    }
    // Owned windows go first.
    if (IsTopLevel(*w)) {
        // Iterates over a copy, as each destruction changes the desktop's list. Owned windows that
        // own others are handled by the recursion.
        for (HWND top : std::vector<HWND>(GetWindowObject(s.desktop)->children)) {
            Window* t = GetWindowObject(top);
            if (t && t->owner == h) DestroyWindow(top);
        }
        w = GetWindowObject(h);
        if (!w || w->destroying) return TRUE;
    }
    // Hiding comes while the window is still whole and in its parent's list; it neither moves,
    // resizes nor activates anything.
    if (w->style & WS_VISIBLE) {
        SetWindowPos(h, 0, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        w = GetWindowObject(h);
        if (!w || w->destroying) return TRUE;
    }
    WindowGoingAway(h);
    if (!GetWindowObject(h)) return TRUE;
    DestroyTree(h);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return GetWindowObject(window) != nullptr;
}

// True at any depth below parent. The climb stops at a top-level window, so top-level windows do
// not count as children of the desktop.
BOOL IsChild(HWND parent, HWND window) {
    Window* w = GetWindowObject(window);
    while (w && !IsTopLevel(*w) && w->parent) {
        if (w->parent == parent) return TRUE;
        w = GetWindowObject(w->parent);
    }
    return FALSE;
}

// For a top-level window this is the owner, which may be 0, rather than the desktop.
HWND GetParent(HWND window) {
    Window* w = GetWindowObject(window);
    if (!w || !w->parent) return 0;
    return IsTopLevel(*w) ? w->owner : w->parent;
}

HWND SetParent(HWND child, HWND new_parent) {
    Window* w = GetWindowObject(child);
    UserState& s = State();
    if (!new_parent) new_parent = s.desktop;
    Window* np = GetWindowObject(new_parent);
    // Moving a window under itself or one of its descendants would close a loop in the parent
    // links, and the functions that climb them would not end.
    if (!w || !np || child == s.desktop || child == new_parent || IsChild(child, new_parent)) {
        return 0;
    }
    HWND old = w->parent;
    bool visible = (w->style & WS_VISIBLE) != 0;
    if (visible) ShowWindow(child, SW_HIDE);
    if (Window* op = GetWindowObject(old)) std::erase(op->children, child);
    w->parent = new_parent;
    // The moved window becomes the first of its new siblings, unlike a newly created child, which
    // goes last.
    np->children.insert(np->children.begin(), child);
    if (visible) ShowWindow(child, SW_SHOWNA);
    // A window that was top-level gives 0, the same value as a refusal, so callers cannot tell the
    // two apart by the result.
    return old == s.desktop ? 0 : old;
}

// Sibling lists run from top to bottom, so GW_HWNDFIRST is the topmost and GW_HWNDNEXT the one
// below. The desktop has no parent and gets 0 for all sibling relations.
HWND GetWindow(HWND window, UINT relation) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    if (relation == GW_OWNER) return w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    Window* p = GetWindowObject(w->parent);
    if (!p) return 0;
    const auto& list = p->children;
    auto it = std::find(list.begin(), list.end(), window);
    switch (relation) {
        case GW_HWNDFIRST:
            return list.front();
        case GW_HWNDLAST:
            return list.back();
        case GW_HWNDNEXT:
            return (it == list.end() || it + 1 == list.end()) ? 0 : *(it + 1);
        case GW_HWNDPREV:
            return (it == list.begin() || it == list.end()) ? 0 : *(it - 1);
        default:
            return 0;
    }
}

HWND GetTopWindow(HWND window) {
    return GetWindow(window ? window : State().desktop, GW_CHILD);
}

HWND GetNextWindow(HWND window, UINT relation) {
    if (relation != GW_HWNDNEXT && relation != GW_HWNDPREV) return 0;
    return GetWindow(window, relation);
}

HWND GetDesktopWindow() {
    return State().desktop;
}

// A null class or title matches anything, and the topmost match wins. The stored text is compared
// directly, without sending WM_GETTEXT.
HWND FindWindow(LPCSTR class_name, LPCSTR title) {
    UserState& s = State();
    for (HWND top : GetWindowObject(s.desktop)->children) {
        Window* w = GetWindowObject(top);
        if (!w) continue;
        if (class_name) {
            auto value = reinterpret_cast<std::uintptr_t>(class_name);
            if (value < 0x10000 ? w->cls->atom != value : !SameName(w->cls->name, class_name)) {
                continue;
            }
        }
        if (title && !SameName(w->text, title)) continue;
        return top;
    }
    return 0;
}

HWND GetDlgItem(HWND dialog, int id) {
    Window* w = GetWindowObject(dialog);
    if (!w) return 0;
    for (HWND c : w->children) {
        Window* cw = GetWindowObject(c);
        // Looks at direct children only. The id is cut to 16 bits first, so -1 finds a control
        // whose id is 65535.
        if (cw && cw->id == static_cast<WORD>(id)) return c;
    }
    return 0;
}

int GetDlgCtrlID(HWND window) {
    Window* w = GetWindowObject(window);
    return w && !IsTopLevel(*w) ? w->id : 0;
}

int GetWindowText(HWND window, LPSTR buffer, int size) {
    if (!GetWindowObject(window) || !buffer || size <= 0) return 0;
    // Leaves an empty string behind if the window procedure answers without writing. The text is
    // asked for by message so that a control can supply its own.
    buffer[0] = 0;
    return static_cast<int>(Send(window, WM_GETTEXT, static_cast<WPARAM>(std::min(size, 0xFFFF)),
                                 PointerToLParam(buffer)));
}

int GetWindowTextLength(HWND window) {
    if (!GetWindowObject(window)) return 0;
    return static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0));
}

void SetWindowText(HWND window, LPCSTR text) {
    if (!GetWindowObject(window)) return;
    Send(window, WM_SETTEXT, 0, PointerToLParam(text ? text : ""));
}

WORD GetWindowWord(HWND window, int index) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    switch (index) {
        case GWW_ID:
            // Menu and id share one index: a top-level window has the former, a child the latter.
            // SetWindowWord makes the same choice.
            return IsTopLevel(*w) ? w->menu : w->id;
        case GWW_HWNDPARENT:
            return GetParent(window);
        case GWW_HINSTANCE:
            return w->instance;
        default:
            if (index >= 0 && static_cast<std::size_t>(index) + 2 <= w->extra.size()) {
                return static_cast<WORD>(w->extra[index] | (w->extra[index + 1] << 8));
            }
            return 0;
    }
}

WORD SetWindowWord(HWND window, int index, WORD value) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    WORD old = GetWindowWord(window, index);
    switch (index) {
        case GWW_ID:
            if (IsTopLevel(*w)) {
                w->menu = value;
            } else {
                w->id = value;
            }
            return old;
        case GWW_HWNDPARENT:
            // Changes the owner and leaves the parent links alone; for a child nothing happens.
            // SetParent is the call that moves a window.
            if (IsTopLevel(*w)) w->owner = TopLevelOf(value);
            return old;
        case GWW_HINSTANCE:
            w->instance = value;
            return old;
        default:
            if (index >= 0 && static_cast<std::size_t>(index) + 2 <= w->extra.size()) {
                w->extra[index] = LOBYTE(value);
                w->extra[index + 1] = HIBYTE(value);
                return old;
            }
            return 0;
    }
}

LONG GetWindowLong(HWND window, int index) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    switch (index) {
        case GWL_WNDPROC:
            return ProcToLong(ToFarProc(w->proc));
        case GWL_STYLE:
            return static_cast<LONG>(w->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(w->ex_style);
        default:
            // All four bytes must fit, so with 6 extra bytes the last usable index is 2. This
            // check also guarantees that both word reads below succeed.
            if (index >= 0 && static_cast<std::size_t>(index) + 4 <= w->extra.size()) {
                return MAKELONG(GetWindowWord(window, index), GetWindowWord(window, index + 2));
            }
            return 0;
    }
}

LONG SetWindowLong(HWND window, int index, LONG value) {
    Window* w = GetWindowObject(window);
    if (!w) return 0;
    LONG old = GetWindowLong(window, index);
    switch (index) {
        case GWL_WNDPROC:
            // A value that stands for no procedure leaves the window as it was.
            if (FARPROC p = LongToProc(value)) {
                // The former procedure is returned so that the caller can pass messages on to it.
                w->proc = FromFarProc<WindowProcedure>(p);
                return old;
            }
            return 0;
        case GWL_STYLE:
            // Just stores the bits; nothing is moved, shown or repainted here.
            w->style = static_cast<DWORD>(value);
            return old;
        case GWL_EXSTYLE:
            w->ex_style = static_cast<DWORD>(value);
            return old;
        default:
            if (index >= 0 && static_cast<std::size_t>(index) + 4 <= w->extra.size()) {
                SetWindowWord(window, index, LOWORD(static_cast<DWORD>(value)));
                SetWindowWord(window, index + 2, HIWORD(static_cast<DWORD>(value)));
                return old;
            }
            return 0;
    }
}

HINSTANCE GetWindowInstance(HWND window) {
    Window* w = GetWindowObject(window);
    return w ? w->instance : 0;
}

namespace win::user {

// DefWindowProc's handling of the window text.
LRESULT DefaultText(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* w = GetWindowObject(h);
    if (!w) return 0;
    switch (message) {
        case WM_SETTEXT: {
            SetTextInternal(*w, static_cast<LPCSTR>(LParamToPointer(lparam)));
            // WS_CAPTION is made of two bits, one of them WS_BORDER, so the comparison with the
            // full mask keeps windows with a mere border from being repainted.
            if ((w->style & WS_CAPTION) == WS_CAPTION && IsReallyVisible(*w)) nc::Paint(h);
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = static_cast<char*>(LParamToPointer(lparam));
            if (!buffer || wparam == 0) return 0;
            // wparam counts the terminator, hence one less; zero was turned away above, as it
            // would wrap round to a huge count.
            std::size_t n = std::min<std::size_t>(w->text.size(), wparam - 1u);
            // A cut never leaves half of a double-byte character.
            if (n < w->text.size()) {
                // Walks by characters from the start, because a trail byte cannot be recognised
                // alone. For "A" followed by a two-byte character and n = 2, the second step would
                // reach 3, so the result is 1.
                std::size_t whole = 0;
                for (std::size_t i = 0; i < n;) {
                    std::size_t step =
                        cp932::IsLeadByte(static_cast<unsigned char>(w->text[i])) ? 2 : 1;
                    if (i + step > n) break;
                    i += step;
                    whole = i;
                }
                n = whole;
            }
            std::memcpy(buffer, w->text.data(), n);
            buffer[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_NCCREATE: {
            auto* cs = static_cast<CREATESTRUCT*>(LParamToPointer(lparam));
            // The first title is set here, so a window procedure that keeps WM_NCCREATE to itself
            // does not get it stored by this path.
            if (cs && cs->lpszName) SetTextInternal(*w, cs->lpszName);
            return TRUE;
        }
        default:
            return 0;
    }
}

}  // namespace win::user
