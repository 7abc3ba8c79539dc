/*
 * Records the messages sent to the test windows and lets a test answer them in place of the
 * default procedure. The log, handlers and titles are file-level because a window procedure is a
 * plain function with no fixture pointer. A message passes through RecordingProc into the log,
 * then to the window's handler if there is one, and on to DefWindowProc when that gives no answer.
 * The constructor empties this state and registers the classes, so it must run before a window is
 * created.
 */
#include "tests/platform_user/fixture.h"

#include "platform/user/layer_texts.h"

namespace testing_user {

namespace {

std::vector<Entry> g_log;
std::map<HWND, UserTest::Handler> g_handlers;
// Entries stay after a window is destroyed, so its last messages can still be named.
std::map<HWND, std::string> g_titles;

LRESULT RecordingProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    // Logged before it is handled, so messages sent from within the handler or DefWindowProc come
    // after the one that caused them.
    g_log.push_back(Entry{h, message, wparam, lparam});
    auto it = g_handlers.find(h);
    if (it != g_handlers.end()) {
        // An answer of 0 still counts as an answer; only nullopt falls through.
        if (auto r = it->second(h, message, wparam, lparam)) return *r;
    }
    return DefWindowProc(h, message, wparam, lparam);
}

}  // namespace

std::string MessageName(UINT m) {
    static const std::map<UINT, const char*> kNames = {
        {WM_CREATE, "CREATE"},
        {WM_DESTROY, "DESTROY"},
        {WM_MOVE, "MOVE"},
        {WM_SIZE, "SIZE"},
        {WM_ACTIVATE, "ACTIVATE"},
        {WM_SETFOCUS, "SETFOCUS"},
        {WM_KILLFOCUS, "KILLFOCUS"},
        {WM_ENABLE, "ENABLE"},
        {WM_SETTEXT, "SETTEXT"},
        {WM_GETTEXT, "GETTEXT"},
        {WM_GETTEXTLENGTH, "GETTEXTLENGTH"},
        {WM_PAINT, "PAINT"},
        {WM_CLOSE, "CLOSE"},
        {WM_QUERYENDSESSION, "QUERYENDSESSION"},
        {WM_QUERYOPEN, "QUERYOPEN"},
        {WM_ERASEBKGND, "ERASEBKGND"},
        {WM_ENDSESSION, "ENDSESSION"},
        {WM_SHOWWINDOW, "SHOWWINDOW"},
        {WM_ACTIVATEAPP, "ACTIVATEAPP"},
        {WM_CANCELMODE, "CANCELMODE"},
        {WM_SETCURSOR, "SETCURSOR"},
        {WM_MOUSEACTIVATE, "MOUSEACTIVATE"},
        {WM_GETMINMAXINFO, "GETMINMAXINFO"},
        {WM_PAINTICON, "PAINTICON"},
        {WM_ICONERASEBKGND, "ICONERASEBKGND"},
        {WM_WINDOWPOSCHANGING, "WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WINDOWPOSCHANGED"},
        {WM_NCCREATE, "NCCREATE"},
        {WM_NCDESTROY, "NCDESTROY"},
        {WM_NCCALCSIZE, "NCCALCSIZE"},
        {WM_NCHITTEST, "NCHITTEST"},
        {WM_NCPAINT, "NCPAINT"},
        {WM_NCACTIVATE, "NCACTIVATE"},
        {WM_NCMOUSEMOVE, "NCMOUSEMOVE"},
        {WM_NCLBUTTONDOWN, "NCLBUTTONDOWN"},
        {WM_NCLBUTTONUP, "NCLBUTTONUP"},
        {WM_NCLBUTTONDBLCLK, "NCLBUTTONDBLCLK"},
        {WM_KEYDOWN, "KEYDOWN"},
        {WM_KEYUP, "KEYUP"},
        {WM_CHAR, "CHAR"},
        {WM_SYSKEYDOWN, "SYSKEYDOWN"},
        {WM_SYSKEYUP, "SYSKEYUP"},
        {WM_SYSCHAR, "SYSCHAR"},
        {WM_COMMAND, "COMMAND"},
        {WM_SYSCOMMAND, "SYSCOMMAND"},
        {WM_TIMER, "TIMER"},
        {WM_MOUSEMOVE, "MOUSEMOVE"},
        {WM_LBUTTONDOWN, "LBUTTONDOWN"},
        {WM_LBUTTONUP, "LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "RBUTTONDOWN"},
        {WM_RBUTTONUP, "RBUTTONUP"},
        {WM_PARENTNOTIFY, "PARENTNOTIFY"},
        {WM_DROPFILES, "DROPFILES"},
        {WM_DESTROYCLIPBOARD, "DESTROYCLIPBOARD"},
        {WM_USER, "USER"},
        {WM_USER + 1, "USER+1"},
        {WM_USER + 2, "USER+2"},
    };
    auto it = kNames.find(m);
    return it != kNames.end() ? it->second : "0x" + std::to_string(m);
}

UserTest::UserTest() {
    // The layer's texts do not depend on the settings of whoever runs the tests.
    win::user::SetLayerLanguage(win::user::Language::kJapanese);
    // These outlive a single test, and a window handle may come up again in the next one.
    g_log.clear();
    g_handlers.clear();
    g_titles.clear();
    for (const char* name : {"Rec", "RecPlain"}) {
        WNDCLASS wc{};
        // Compared as a string, since == on two char pointers would compare addresses. Windows
        // sends double-click messages only to classes with CS_DBLCLKS.
        wc.style = std::string(name) == "Rec" ? CS_DBLCLKS : 0;
        wc.lpfnWndProc = RecordingProc;
        // Room for one long per window, reached at offset 0.
        wc.cbWndExtra = 4;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
}

UserTest::~UserTest() {
    win::user::SetLayerLanguage(std::nullopt);
    // Handlers often capture locals of the test by reference, and those are gone by now. This body
    // runs before session_ is destroyed, so a late message finds no handler.
    g_handlers.clear();
}

HWND UserTest::Create(const char* title, DWORD style, int x, int y, int w, int h, HWND parent,
                      int id, const char* cls) {
    HWND window =
        CreateWindow(cls, title, style, x, y, w, h, parent, static_cast<HMENU>(id), 0, nullptr);
    // CreateWindow has already sent messages such as WM_CREATE by now. They still get their title
    // because LogAll looks it up when called, but a handler set with Handle comes too late for
    // them.
    if (window) g_titles[window] = title;
    return window;
}

std::vector<std::string> UserTest::Log(HWND window, const std::vector<UINT>& only) const {
    std::vector<std::string> out;
    for (const Entry& e : g_log) {
        // A window of 0 skips this test, and an empty `only` skips the next, so Log() gives
        // everything.
        if (window && e.window != window) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), e.message) == only.end()) {
            continue;
        }
        out.push_back(MessageName(e.message));
    }
    return out;
}

std::vector<std::string> UserTest::LogAll(const std::vector<UINT>& only) const {
    std::vector<std::string> out;
    for (const Entry& e : g_log) {
        if (!only.empty() && std::find(only.begin(), only.end(), e.message) == only.end()) {
            continue;
        }
        // A window not made through Create has no title here and shows as "?", as in "SIZE@?".
        auto t = g_titles.find(e.window);
        out.push_back(MessageName(e.message) + "@" + (t != g_titles.end() ? t->second : "?"));
    }
    return out;
}

const std::vector<Entry>& UserTest::Entries() const {
    // The live log, not a copy: new messages extend it and can move its entries, and Clear empties
    // it.
    return g_log;
}

void UserTest::Clear() {
    // Handlers and titles are kept, so a test can clear between steps without setting them up
    // again.
    g_log.clear();
}

void UserTest::Handle(HWND window, Handler handler) {
    // One handler per window: a second call replaces the first. It must hold a callable, as an
    // empty one throws at the next message.
    g_handlers[window] = std::move(handler);
}

}  // namespace testing_user
