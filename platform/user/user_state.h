// The state of USER: classes, windows, the queue, input, timers, hooks. One object,
// so tests can start from a clean desktop (ResetUser).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/handle_table.h"
#include "platform/user/region.h"
#include "win/user.h"

namespace win::user {

struct WindowClass {
    ATOM atom = 0;
    std::string name;
    UINT style = 0;
    WindowProcedure proc = nullptr;
    int class_extra_size = 0;
    int window_extra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menu_name;  // empty when none; "#N" for a numbered menu
    std::vector<BYTE> class_extra;
    int windows = 0;  // windows of this class alive
};

// A window's own scroll bar: created with the style, it starts with the range 0..100.
struct ScrollBarState {
    int min = 0;
    int max = 100;
    int pos = 0;
};

struct Window {
    HWND handle = 0;
    std::shared_ptr<WindowClass> cls;
    std::string text;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = 0;  // the desktop for top-level windows; 0 for the desktop itself
    HWND owner = 0;
    WORD id = 0;
    HMENU menu = 0;
    HMENU system_menu = 0;  // the window's own copy, made by GetSystemMenu
    HINSTANCE instance = 0;
    WindowProcedure proc = nullptr;
    RECT rect{};                    // window rectangle, in the parent's client coordinates
    RECT client{};                  // client rectangle, relative to the window's top-left corner
    RECT normal_rect{};             // where a minimised or maximised window goes back to
    std::optional<POINT> icon_pos;  // where the icon stands on the desktop while iconic
    std::vector<BYTE> extra;
    std::vector<HWND> children;  // z-order, top first
    Region update;               // invalid part, in client coordinates
    bool erase = false;          // the update region still needs WM_ERASEBKGND
    bool erase_refused = false;  // WM_ERASEBKGND was sent and answered 0
    bool frame = false;          // the non-client area needs WM_NCPAINT
    bool need_size = true;       // WM_SIZE and WM_MOVE not yet sent
    bool destroying = false;
    bool painting = false;           // between BeginPaint and EndPaint
    bool quiet_caption = false;      // caption changes are not news (message boxes say them)
    bool hidden_with_owner = false;  // hidden because its owner became an icon
    bool nc_active = false;          // the caption is drawn active (WM_NCACTIVATE's default)
    ScrollBarState hscroll;
    ScrollBarState vscroll;
};

struct Timer {
    HWND window = 0;
    UINT id = 0;
    UINT interval = 0;
    std::uint64_t start = 0;
    std::uint64_t due = 0;
    FARPROC callback = nullptr;
};

struct PostedMessage {
    MSG msg{};
    std::uint64_t serial = 0;
};

// Input as it came from the device, turned into messages when the queue reaches it.
struct RawInput {
    enum class Kind { kMouseMove, kButtonDown, kButtonUp, kKeyDown, kKeyUp, kCharacter, kWheel };
    Kind kind = Kind::kMouseMove;
    int button = 0;  // 0 left, 1 right, 2 middle
    POINT pt{};
    int vk = 0;
    unsigned character = 0;  // code page 932 code of kCharacter
    int wheel_v = 0;         // notches of kWheel, away from the user
    int wheel_h = 0;         // notches of kWheel, to the right
    WPARAM mouse_keys = 0;   // MK_ flags after this input
    bool alt = false;        // Alt held (keys)
    bool ctrl = false;       // Ctrl held (keys)
    bool was_down = false;   // the key was down before (keys)
    DWORD time = 0;
};

struct Hook {
    HHOOK handle = 0;
    int kind = 0;
    HookProcedure proc = nullptr;
    bool removed = false;
};

struct UserState {
    UserState();

    HandleTable<Window> windows{HandleKind::kWindow};
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM next_atom = 0xC000;
    HWND desktop = 0;
    int screen_width = 1024;
    int screen_height = 768;

    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    bool app_active = false;

    // The queue.
    std::deque<PostedMessage> posted;
    std::uint64_t post_serial = 0;
    std::uint64_t posted_barrier = 0;  // post_serial when the last posted message was taken
    bool last_was_posted = false;
    std::deque<RawInput> raw_input;
    std::deque<MSG> cooked_input;
    bool quit_pending = false;
    int quit_code = 0;
    bool session_over = false;      // the back end has no more events: every loop ends
    std::uint64_t quits_given = 0;  // WM_QUIT handed out since the session ended
    MSG current{};                  // the message last retrieved (GetMessageTime, GetKeyState)
    int send_depth = 0;

    std::vector<Timer> timers;

    // Input state.
    BYTE key_state[256]{};     // as of the last retrieved message
    BYTE async_state[256]{};   // as of the last input
    WPARAM last_key_down = 0;  // the key of the last key-down message retrieved
    POINT cursor_pos{};
    HCURSOR cursor = 0;
    int cursor_count = 0;
    HWND last_click_window = 0;
    UINT last_click_message = 0;
    DWORD last_click_time = 0;
    POINT last_click_pt{};
    HWND mouse_window = 0;  // under the pointer at the last mouse message

    std::vector<Hook> hooks;
    int hook_depth = 0;

    std::string failing_class;  // a test setting: windows of this class cannot be made
    int failing_timers = 0;     // a test setting: SetTimer calls still to fail (< 0 all)
};

UserState& State();

Window* GetWindowObject(HWND h);
// Windows in order: the window, then (for top-level) the desktop's list; see user_window.cpp.
bool IsTopLevel(const Window& w);
// The top-level window that contains h (h itself when it is top-level); 0 for the desktop.
HWND TopLevelOf(HWND h);
// The window rectangle and the client rectangle in screen coordinates.
RECT ScreenWindowRect(const Window& w);
RECT ScreenClientRect(const Window& w);
// True when the window and all its ancestors are visible.
bool IsReallyVisible(const Window& w);

// Sends a message through the hooks to the window procedure (re-entrant).
LRESULT Send(HWND h, UINT message, WPARAM wparam, LPARAM lparam);
// Puts a message in the queue (no check of the window).
void Post(HWND h, UINT message, WPARAM wparam, LPARAM lparam);
DWORD Now();

// Painting services (user_paint.cpp).
// Adds a screen region to the update regions of every window it shows (erase too).
void InvalidateScreen(const Region& screen_region);
// The same for the window and its descendants only.
void InvalidateWindowTree(HWND h, const Region& screen_region);
// Sends WM_NCPAINT and WM_ERASEBKGND now to every window of the tree that needs them.
void EraseNow(HWND root);
// The part of the client area (or with whole_window, the window) that shows on the
// screen, in screen coordinates.
// With clip_children false the children's places stay in: the region a window and its
// children share, as a show or move must repaint it.
Region VisibleRegion(const Window& w, bool whole_window, bool clip_children = true);
// Forgets the paint state of a window being destroyed.
void ForgetWindowPaint(HWND h);

// Sends WM_SIZE and WM_MOVE for the window as it now stands (user_defproc.cpp).
void SendSizeAndMove(HWND h, bool size, bool move, bool size_first);

// Geometry (user_geometry.cpp): computes the client rectangle through WM_NCCALCSIZE.
void RecalcClient(Window& w, bool send);
// The sizes of a window: the look's defaults, then what WM_GETMINMAXINFO answers.
MINMAXINFO QueryMinMaxInfo(HWND h);
// The window (and its hit-test code) that the mouse at a screen point reaches.
HWND WindowAtPoint(POINT pt, LRESULT* hit);
// SetWindowPos as the layer itself places windows: an icon's own rectangle included, where
// the program's calls on an icon change the place it is restored to.
BOOL PlaceWindow(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);

// The task list (task_list.cpp): runs it until a window is chosen, ended or it is left;
// a second call while it is up brings it forward.
void ShowTaskList();
HWND TaskListWindow();

// Input (user_input.cpp): focus and activation changes caused by hiding or destroying.
void WindowGoingAway(HWND h);
void ActivateWindow(HWND h, WPARAM how);
// Activates the window that should follow h when h can no longer be active.
void ActivateNext(HWND h);
bool CookInput(const RawInput& in);
// The next message of a loop that holds the mouse for window (a button, a scroll bar, a
// move); false when the loop must end: WM_QUIT (posted again for the loop outside), the
// window gone or the capture lost (user_message.cpp).
bool NextCapturedMessage(HWND window, MSG* m);
// What such a loop does with a message it does not take itself: keys are dropped while the
// mouse is held, anything else is translated and dispatched.
void PassOnWhileCaptured(const MSG& m);

// Observers (user_message.cpp).
void NotifyCaptionChanged(HWND window, std::string_view class_name, std::string_view text);
void NotifyCursorChanged(HCURSOR cursor);
// DefWindowProc's text messages (user_window.cpp).
LRESULT DefaultText(HWND h, UINT message, WPARAM wparam, LPARAM lparam);
// The clipboard gives back what it holds (user_clipboard.cpp).
void ResetClipboard();

// A cursor or icon resource of the program (user_resources.cpp); 0 when missing.
HANDLE LoadResourceCursor(HINSTANCE instance, LPCSTR name, bool icon);

// Timers (user_timer.cpp).
std::optional<std::uint64_t> NextTimerDue();
void KillWindowTimers(HWND h);

}  // namespace win::user
