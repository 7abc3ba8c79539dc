// The message queue: sent and posted messages, the order GetMessage returns them in,
// translation and dispatch, hooks, and the back end behind an empty queue.
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/kernel/clock.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_objects.h"
#include "platform/user/user_state.h"

namespace win::user {

namespace {

// As a target this value stands for the children of the desktop window, not for one window;
// SendMessage and PostMessage test for it before any handle lookup.
constexpr HWND kBroadcast = 0xFFFF;
// A queue that grows past this is a program posting without end; PostMessage fails.
constexpr std::size_t kMaxPosted = 4096;

// Moves a virtual clock to the next timer and sleeps on a real one; with no timer,
// nothing can ever happen.
class DefaultSource final : public EventSource {
  public:
    // Returning false means that nothing can ever arrive, and the callers answer it by ending the
    // session. Without a timer that holds only for a blocking call; a peek just finds nothing.
    // With the clock at 1000 and a timer due at 1250, a virtual clock jumps to 1250 even when
    // block is false, so a program that only peeks still sees time pass, while a real clock sleeps
    // 250 ms and only if block is set.
    bool Idle(std::optional<std::uint64_t> next_timer, bool block) override {
        if (!next_timer) return !block;
        Clock& clock = CurrentClock();
        std::uint64_t now = clock.NowMs();
        if (auto* v = dynamic_cast<VirtualClock*>(&clock)) {
            if (*next_timer > now) v->Set(*next_timer);
        } else if (block && *next_timer > now) {
            std::this_thread::sleep_for(std::chrono::milliseconds(*next_timer - now));
        }
        return true;
    }
};

// WM_QUIT handed out this often after the end of the session means nobody listens.
constexpr std::uint64_t kAbandonAfter = 1000000;

std::function<void()>& AbandonHandler() {
    static std::function<void()> handler;
    return handler;
}

// Returns a reference to the pointer itself, so SetEventSource can swap the source by assigning
// through it. The pointer does not own what it points to.
EventSource*& Source() {
    static DefaultSource default_source;
    static EventSource* source = &default_source;
    return source;
}

std::vector<Observer*>& Observers() {
    static std::vector<Observer*> observers;
    return observers;
}

// A zero filter accepts every window, and 0 for both first and last accepts every message;
// otherwise both ends of the range are included.
bool Matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (filter && m.hwnd != filter) return false;
    if (first == 0 && last == 0) return true;
    return m.message >= first && m.message <= last;
}

// The range half of Matches, for WM_PAINT and WM_TIMER, which are made on demand and so have no
// MSG to test beforehand.
bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// The first window, in painting order (parents before children, top-level windows
// from the top), that needs painting.
HWND FindPaint(HWND h, HWND filter) {
    Window* w = GetWindowObject(h);
    // A hidden window ends the search for its whole subtree.
    if (!w || !(w->style & WS_VISIBLE)) return 0;
    // The filter names exactly one window. Its children do not match, but the search still
    // descends through windows that fail the filter in order to reach it.
    if ((!filter || filter == h) && !w->update.Empty() && IsReallyVisible(*w)) return h;
    // A minimized window may itself need painting, which the test above has settled, but its
    // children are never offered.
    if (w->style & WS_MINIMIZE) return 0;
    for (HWND c : w->children) {
        if (HWND found = FindPaint(c, filter)) return found;
    }
    return 0;
}

// Runs only when an input message is removed from the queue, so key_state follows what the program
// has taken and not what the device has already sent. TranslateMessage relies on this to see the
// Shift state that belongs to the key it is given.
void UpdateKeyState(const MSG& m) {
    UserState& s = State();
    auto set = [&](int vk, bool down) {
        BYTE& k = s.key_state[vk & 0xFF];
        if (down) {
            // Bit 0x80 means down, and bit 0x01 flips on each change from up to down. Starting
            // from 0x00, a press gives 0x81, an auto-repeat leaves 0x81, the release gives 0x01,
            // and the next press gives 0x80. Without this test a held Caps Lock would toggle with
            // each repeat.
            if (!(k & 0x80)) k ^= 0x01;
            k |= 0x80;
        } else {
            k &= static_cast<BYTE>(~0x80);
        }
    };
    switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            set(m.wParam, true);
            s.last_key_down = m.wParam;
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            set(m.wParam, false);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            set(VK_LBUTTON, true);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            set(VK_LBUTTON, false);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
            set(VK_RBUTTON, true);
            break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP:
            set(VK_RBUTTON, false);
            break;
        default:
            break;
    }
}

// One step of the queue, in the order of the layer: posted messages, input, painting,
// timers. A message posted while the last posted message was handled (a chain of posts)
// waits until the input, painting and timers that are due have had their turn, so a
// program that keeps posting still paints, takes input and sees its timers.
bool Retrieve(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
    UserState& s = State();
    // The end of the session outranks all else and ignores the filter. The flag is not cleared
    // here, so every later call gives WM_QUIT again, whether it removes or only peeks.
    if (s.session_over) {
        *out = MSG{0, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0, Now(), s.cursor_pos};
        // A loop that never looks for WM_QUIT would spin here for ever.
        if (++s.quits_given == kAbandonAfter && AbandonHandler()) AbandonHandler()();
        return true;
    }
    // Set when the last message removed was a posted one; only then must newer posts wait for the
    // other sources.
    bool defer_chain = s.last_was_posted;
    auto take_posted = [&](bool chain_too) {
        for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
            if (!Matches(it->msg, filter, first, last)) continue;
            // Serials above the barrier were posted after the last posted message was removed. If
            // message 1 is taken while it is the newest, the barrier becomes 1; its handler posts
            // 2, and the next call passes over 2 until input, painting and timers have been tried.
            if (!chain_too && it->serial > s.posted_barrier) continue;
            *out = it->msg;
            if (remove) {
                s.posted.erase(it);
                // Everything queued by now counts as old, so a batch that was already waiting is
                // not broken up. This and last_was_posted change only on removal; a peek must not
                // alter the order of later calls.
                s.posted_barrier = s.post_serial;
                s.last_was_posted = true;
            }
            return true;
        }
        return false;
    };
    // WM_QUIT is made from a flag, not from a queue entry, and is given whatever the window filter
    // or message range. A peek leaves the flag set.
    auto take_quit = [&] {
        *out = MSG{0, WM_QUIT, static_cast<WPARAM>(s.quit_code), 0, Now(), s.cursor_pos};
        if (remove) s.quit_pending = false;
        return true;
    };
    if (take_posted(!defer_chain)) return true;
    // Deferred posts count here as well: WM_QUIT must not overtake a matching message that is
    // still queued. Posts the filter excludes do not hold it back.
    bool any_posted = std::any_of(s.posted.begin(), s.posted.end(), [&](const PostedMessage& p) {
        return Matches(p.msg, filter, first, last);
    });
    if (s.quit_pending && !any_posted) return take_quit();

    // Input: what is cooked already, then the device's input in order.
    for (;;) {
        // The first match is taken, not the first entry, so input that the filter rejects stays in
        // cooked_input in its order for a later call.
        auto it = std::find_if(s.cooked_input.begin(), s.cooked_input.end(),
                               [&](const MSG& m) { return Matches(m, filter, first, last); });
        if (it != s.cooked_input.end()) {
            *out = *it;
            if (remove) {
                s.cooked_input.erase(it);
                UpdateKeyState(*out);
                s.last_was_posted = false;
            }
            return true;
        }
        if (s.raw_input.empty()) break;
        // Copied and popped before cooking, so each pass uses up one raw event and the loop ends
        // once the raw queue is empty. This happens on a peek too; the cooked messages then stay
        // queued, and the key state is untouched until they are removed.
        RawInput in = s.raw_input.front();
        s.raw_input.pop_front();
        CookInput(in);
        // Cooking can end the session; the repeated call then takes the session_over branch at the
        // top and gives WM_QUIT.
        if (s.session_over) return Retrieve(out, filter, first, last, remove);
    }

    if (InRange(WM_PAINT, first, last)) {
        if (HWND h = FindPaint(s.desktop, filter)) {
            Window* w = GetWindowObject(h);
            // A minimized window whose class has an icon gets WM_PAINTICON instead. The range was
            // tested against WM_PAINT alone, so a caller asking for WM_PAINT can receive either.
            bool icon = (w->style & WS_MINIMIZE) && w->cls->icon;
            *out = MSG{h,
                       static_cast<UINT>(icon ? WM_PAINTICON : WM_PAINT),
                       static_cast<WPARAM>(icon ? 1 : 0),
                       0,
                       Now(),
                       s.cursor_pos};
            // The update region is left as it is, even on removal, so the same window is found
            // again on each call until something else empties the region.
            if (remove) s.last_was_posted = false;
            return true;
        }
    }

    if (InRange(WM_TIMER, first, last)) {
        std::uint64_t now = Now();
        Timer* best = nullptr;
        for (Timer& t : s.timers) {
            if (filter && t.window != filter) continue;
            // The timer that has been due longest wins; on a tie the strict comparison keeps the
            // one earlier in the list.
            if (t.due <= now && (!best || t.due < best->due)) best = &t;
        }
        if (best) {
            *out = MSG{best->window,
                       WM_TIMER,
                       static_cast<WPARAM>(best->id),
                       ProcToLong(best->callback),
                       static_cast<DWORD>(now),
                       s.cursor_pos};
            if (remove) {
                // Late ticks fold into this one; the schedule stays absolute.
                std::uint64_t n = (now - best->start) / best->interval + 1;
                best->due = best->start + n * best->interval;
                s.last_was_posted = false;
            }
            return true;
        }
    }

    // Nothing else was due, so the chained posts held back above get their turn.
    if (take_posted(true)) return true;
    if (s.quit_pending) return take_quit();
    return false;
}

// False means no message can ever come; a caller must then call EndSession, or its waiting loop
// would not finish.
bool Idle(bool block) {
    return Source()->Idle(NextTimerDue(), block);
}

// Keeps the message for GetMessageTime and GetMessagePos, so it is called only for messages that
// were really taken.
void Finish(const MSG& m) {
    UserState& s = State();
    s.current = m;
}

// Calls only the first live hook of this kind at or after index. The rest of the chain runs only
// if that hook calls CallNextHookEx, which comes back here with the next index.
LRESULT CallHookFrom(std::size_t index, int kind, int code, WPARAM wparam, LPARAM lparam) {
    UserState& s = State();
    for (std::size_t i = index; i < s.hooks.size(); ++i) {
        if (s.hooks[i].kind != kind || s.hooks[i].removed) continue;
        // Copied out first, because the procedure may install a hook, and the insertion moves the
        // elements of the vector.
        HookProcedure proc = s.hooks[i].proc;
        s.hook_depth++;
        LRESULT r = proc(code, wparam, lparam);
        s.hook_depth--;
        // Hooks unhooked during a call are only marked, and are erased here once the outermost
        // call has returned. Erasing sooner would shift the indexes and lose the entry by which
        // CallNextHookEx finds its place.
        if (s.hook_depth == 0) std::erase_if(s.hooks, [](const Hook& h) { return h.removed; });
        return r;
    }
    return 0;
}

}  // namespace

DWORD Now() {
    return CurrentClock().NowMs();
}

LRESULT Send(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    UserState& s = State();
    Window* w = GetWindowObject(h);
    if (!w) return 0;
    // Hooks see every sent message, but not the messages their own procedures send.
    if (s.hook_depth == 0 && std::any_of(s.hooks.begin(), s.hooks.end(), [](const Hook& k) {
            return k.kind == WH_CALLWNDPROC && !k.removed;
        })) {
        // The hook gets a copy of the arguments, and its result is dropped, so it can watch a
        // message but not change or stop it.
        CWPSTRUCT cwp{lparam, wparam, message, h};
        CallHookFrom(0, WH_CALLWNDPROC, HC_ACTION, 1, PointerToLParam(&cwp));
        // The hook may have destroyed the window, so the handle is looked up again before its
        // procedure is used.
        w = GetWindowObject(h);
        if (!w) return 0;
    }
    s.send_depth++;
    LRESULT r = w->proc(h, message, wparam, lparam);
    s.send_depth--;
    return r;
}

// Checks neither the handle nor the queue length; PostMessage does both. TranslateMessage comes
// straight here, so its characters are not subject to kMaxPosted. Time and cursor position are
// those of the posting, not of the retrieval.
void Post(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    UserState& s = State();
    PostedMessage p;
    p.msg = MSG{h, message, wparam, lparam, Now(), s.cursor_pos};
    p.serial = ++s.post_serial;
    s.posted.push_back(p);
}

// Null brings back the default behaviour. The caller keeps ownership, and the source must live as
// long as it is installed.
void SetEventSource(EventSource* source) {
    static DefaultSource fallback;
    Source() = source ? source : &fallback;
}

// Observers are not owned: each must be removed before it is destroyed. Adding one twice makes it
// hear everything twice, and RemoveObserver drops both entries.
void AddObserver(Observer* observer) {
    if (observer) Observers().push_back(observer);
}

void RemoveObserver(Observer* observer) {
    std::erase(Observers(), observer);
}

void NotifyBeep(UINT type) {
    // Walks a copy, as the other notifications do, so an observer may add or remove observers from
    // its callback without upsetting the loop; the change counts from the next notification.
    for (Observer* o : std::vector<Observer*>(Observers())) o->Beep(type);
}

void NotifyMessageBox(std::string_view caption, std::string_view text, UINT style, int answer) {
    for (Observer* o : std::vector<Observer*>(Observers())) {
        o->MessageBoxClosed(caption, text, style, answer);
    }
}

void NotifyProgramStarted(std::string_view command, UINT show, UINT result) {
    for (Observer* o : std::vector<Observer*>(Observers())) {
        o->ProgramStarted(command, show, result);
    }
}

void NotifyCaptionChanged(HWND window, std::string_view class_name, std::string_view text) {
    for (Observer* o : std::vector<Observer*>(Observers())) {
        o->CaptionChanged(window, class_name, text);
    }
}

void NotifyCursorChanged(HCURSOR cursor) {
    for (Observer* o : std::vector<Observer*>(Observers())) o->CursorChanged(cursor);
}

// Only sets the flag. The program learns of it from its next retrieval, which gives WM_QUIT with
// the current quit_code.
void EndSession() {
    State().session_over = true;
}

bool SessionOver() {
    return State().session_over;
}

void SetAbandonHandler(std::function<void()> handler) {
    AbandonHandler() = std::move(handler);
}

// True when a retrieval without a filter would find nothing at this moment. It tests the same
// sources as Retrieve but takes and cooks nothing, and a timer due exactly now counts as work.
bool QueueIdle() {
    UserState& s = State();
    if (!s.posted.empty() || !s.raw_input.empty() || !s.cooked_input.empty() || s.quit_pending) {
        return false;
    }
    if (FindPaint(s.desktop, 0)) return false;
    auto due = NextTimerDue();
    return !due || *due > Now();
}

// One unfiltered step that never waits: an empty queue gives false and neither idles the source
// nor ends the session.
bool RetrieveNow(MSG* msg) {
    MSG m{};
    if (!Retrieve(&m, 0, 0, 0, true)) return false;
    Finish(m);
    if (msg) *msg = m;
    return true;
}

}  // namespace win::user

using namespace win::user;

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (window == kBroadcast) {
        // The list is copied because the window procedures run inside this loop and may create or
        // destroy windows. Send looks each handle up again and skips those that are gone.
        for (HWND top : std::vector<HWND>(GetWindowObject(State().desktop)->children)) {
            Send(top, message, wparam, lparam);
        }
        return 0;
    }
    return Send(window, message, wparam, lparam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    UserState& s = State();
    if (window == kBroadcast) {
        // Posting runs no window procedure, so the live list can be walked without a copy.
        for (HWND top : GetWindowObject(s.desktop)->children) {
            PostMessage(top, message, wparam, lparam);
        }
        return TRUE;
    }
    // A zero window is allowed: the message is queued with no target, and only a retrieval without
    // a window filter finds it.
    if (window && !GetWindowObject(window)) return FALSE;
    if (s.posted.size() >= kMaxPosted) return FALSE;
    Post(window, message, wparam, lparam);
    return TRUE;
}

BOOL GetMessage(LPMSG msg, HWND window, UINT first, UINT last) {
    MSG m{};
    for (;;) {
        if (Retrieve(&m, window, first, last, true)) break;
        // Once the session is ended, the next Retrieve gives WM_QUIT, so this loop ends and the
        // function returns FALSE.
        if (!Idle(true)) EndSession();
    }
    Finish(m);
    if (msg) *msg = m;
    return m.message != WM_QUIT;
}

BOOL PeekMessage(LPMSG msg, HWND window, UINT first, UINT last, UINT flags) {
    MSG m{};
    bool remove = (flags & PM_REMOVE) != 0;
    if (!Retrieve(&m, window, first, last, remove)) {
        // An empty queue gives the source one chance to act without blocking, then the queue is
        // tried once more. On a virtual clock this step can make a timer due, so the second try
        // may return its WM_TIMER.
        if (!Idle(false)) EndSession();
        if (!Retrieve(&m, window, first, last, remove)) return FALSE;
    }
    if (remove) Finish(m);
    if (msg) *msg = m;
    return TRUE;
}

BOOL WaitMessage() {
    MSG m;
    // Retrieves without removing, so the message that ends the wait is still there for the next
    // GetMessage or PeekMessage.
    while (!Retrieve(&m, 0, 0, 0, false)) {
        if (!Idle(true)) EndSession();
    }
    return TRUE;
}

namespace {

bool& HostTextInput() {
    static bool on = false;
    return on;
}

// The character of a key, as the keyboard of the time gave it; 0 for none.
unsigned CharacterOf(int vk, bool shift, bool ctrl, bool caps) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives 1 to 26 whatever Shift and Caps Lock say: Ctrl+C is 'C' - 'A' +
        // 1 = 3.
        if (ctrl) return static_cast<unsigned>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other, and adding 32 turns 'A' (65) into 'a' (97).
        return (shift != caps) ? static_cast<unsigned>(vk) : static_cast<unsigned>(vk + 32);
    }
    if (ctrl) return 0;
    if (vk >= '0' && vk <= '9') {
        // Indexed by the digit, so it starts with the character above 0: Shift+2 picks index 2,
        // '@'.
        static const char kShifted[] = ")!@#$%^&*(";
        return shift ? static_cast<unsigned char>(kShifted[vk - '0']) : static_cast<unsigned>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return static_cast<unsigned>('0' + vk - VK_NUMPAD0);
    switch (vk) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 0x1B;
        case VK_BACK:
            return 0x08;
        case VK_TAB:
            return '\t';
        case VK_MULTIPLY:
            return '*';
        case VK_ADD:
            return '+';
        case VK_SUBTRACT:
            return '-';
        case VK_DECIMAL:
            return '.';
        case VK_DIVIDE:
            return '/';
        default:
            return 0;
    }
}

}  // namespace

namespace win::user {

void SetHostTextInput(bool on) {
    HostTextInput() = on;
}

// A step for a modal loop that runs while window holds the capture; false tells the loop to stop.
// The pointer must not be null, as wParam is read through it.
bool NextCapturedMessage(HWND window, MSG* m) {
    if (!GetMessage(m, 0, 0, 0)) {
        // GetMessage has used up the WM_QUIT, so it is raised again with the same exit code for
        // the outer message loop to see.
        PostQuitMessage(static_cast<int>(m->wParam));
        return false;
    }
    return IsWindow(window) && GetCapture() == window;
}

// Keystrokes are swallowed so that no window acts on them during the capture; everything else goes
// on as in an ordinary loop.
void PassOnWhileCaptured(const MSG& m) {
    switch (m.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR:
            return;
        default:
            TranslateMessage(&m);
            DispatchMessage(&m);
    }
}

}  // namespace win::user

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    UserState& s = State();
    UINT char_message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    if (msg->wParam == VK_PROCESSKEY) {
        // The character rides in the high word of lParam.
        unsigned c = HIWORD(static_cast<DWORD>(msg->lParam));
        if (!c) return FALSE;
        // A double-byte character arrives as two WM_CHAR messages, lead byte first.
        if (c > 0xFF) Post(msg->hwnd, char_message, static_cast<WPARAM>(c >> 8), msg->lParam);
        Post(msg->hwnd, char_message, static_cast<WPARAM>(c & 0xFF), msg->lParam);
        return TRUE;
    }
    bool shift = (s.key_state[VK_SHIFT] & 0x80) != 0;
    bool ctrl = (s.key_state[VK_CONTROL] & 0x80) != 0;
    // Caps Lock counts by its toggle bit, while Shift and Ctrl count by being held down.
    bool caps = (s.key_state[VK_CAPITAL] & 0x01) != 0;
    unsigned c = CharacterOf(msg->wParam, shift, ctrl, caps);
    // The host's text input gives the printable characters itself, but never those of
    // an Alt chord: WM_SYSCHAR is made here, as the menus' mnemonics need it.
    bool alt_chord = msg->message == WM_SYSKEYDOWN && (msg->lParam & 0x20000000);
    // With host input on, a plain 'a' is dropped here, but Enter (0x0D) and Ctrl+C (3) are below
    // 0x20 and are still posted.
    if (HostTextInput() && !alt_chord && c >= 0x20 && c != 0x7F) c = 0;
    if (!c) return FALSE;
    // Removing a key message clears last_was_posted, so this post is not deferred and the
    // character comes out before the next key.
    Post(msg->hwnd, char_message, static_cast<WPARAM>(c), msg->lParam);
    return TRUE;
}

LONG DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    LONG result = 0;
    // A timer with a callback goes to that callback and not to the window's procedure, and the
    // result stays 0.
    if (msg->message == WM_TIMER && msg->lParam) {
        if (FARPROC p = LongToProc(msg->lParam)) {
            FromFarProc<TimerProcedure>(p)(msg->hwnd, WM_TIMER, msg->wParam, Now());
        }
    } else if (Window* w = GetWindowObject(msg->hwnd)) {
        result = w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    // Charged after the handler, which sees the time the message came at.
    Source()->Dispatched();
    return result;
}

void PostQuitMessage(int exit_code) {
    UserState& s = State();
    // A flag, not a queue entry: several calls before retrieval give one WM_QUIT, carrying the
    // last exit code.
    s.quit_pending = true;
    s.quit_code = exit_code;
}

DWORD GetMessageTime() {
    return State().current.time;
}

DWORD GetMessagePos() {
    const POINT& p = State().current.pt;
    // x goes in the low word and y in the high word: (10, 20) gives 0x0014000A.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

BOOL InSendMessage() {
    // One task: no message ever comes from another one.
    return FALSE;
}

namespace win::user {

// Holds no data; it exists so that a hook gets a handle from the same table as other user objects.
// The working record is the Hook in State().hooks.
struct HookObject final : UserObject {};

}  // namespace win::user

HHOOK SetWindowsHookEx(int kind, FARPROC procedure, HINSTANCE instance, HTASK task) {
    (void)instance, (void)task;
    if (!procedure || kind != WH_CALLWNDPROC) return 0;
    HHOOK h = UserObjects().Add(std::make_unique<HookObject>());
    if (!h) return 0;
    // The newest hook is called first.
    State().hooks.insert(State().hooks.begin(),
                         Hook{h, kind, FromFarProc<HookProcedure>(procedure), false});
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    UserState& s = State();
    // Entries already marked as removed are passed over, so unhooking the same handle twice gives
    // FALSE the second time.
    auto it = std::find_if(s.hooks.begin(), s.hooks.end(),
                           [hook](const Hook& k) { return k.handle == hook && !k.removed; });
    if (it == s.hooks.end()) return FALSE;
    UserObjects().Remove(hook);
    if (s.hook_depth > 0) {
        // A hook procedure is running, so the entry stays in place, marked, until CallHookFrom
        // clears it after the outermost call.
        it->removed = true;
    } else {
        s.hooks.erase(it);
    }
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wparam, LPARAM lparam) {
    UserState& s = State();
    for (std::size_t i = 0; i < s.hooks.size(); ++i) {
        // Found by handle and not by a remembered index, since an installation during the call
        // shifts the positions. Marked entries match too, so a hook that has just unhooked itself
        // can still pass the call on.
        if (s.hooks[i].handle == hook) {
            return CallHookFrom(i + 1, s.hooks[i].kind, code, wparam, lparam);
        }
    }
    return 0;
}
