// What back ends and tests see of USER: the source of events behind the queue,
// injected input, observers of what a person would see or hear, and a reset.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/user.h"

namespace win::user {

// The back end behind the queue: asked when the program has nothing to do.
class EventSource {
  public:
    virtual ~EventSource() = default;
    // The queue is empty at the present time. next_timer is when the earliest timer is
    // due (absolute milliseconds of the clock), if any. GetMessage waits (block true);
    // PeekMessage only asks (block false), though a source on the host's clock may give
    // the host a moment first, as PeekMessage yielded to other tasks. The source may move
    // time, add input or end the session; it returns false when no event can ever come.
    virtual bool Idle(std::optional<std::uint64_t> next_timer, bool block) = 0;
    // A message was dispatched (virtual time charges for it).
    virtual void Dispatched() {}
};

// The source in force (not owned); null restores the default, which moves a virtual
// clock to the next timer, sleeps on a real one, and ends the session when nothing is due.
void SetEventSource(EventSource* source);

// What a person would see or hear; the headless trace is one such observer.
class Observer {
  public:
    virtual ~Observer() = default;
    virtual void Beep(UINT type) { (void)type; }
    // caption and text in code page 932.
    virtual void MessageBoxClosed(std::string_view caption, std::string_view text, UINT style,
                                  int answer) {
        (void)caption, (void)text, (void)style, (void)answer;
    }
    virtual void CaptionChanged(HWND window, std::string_view class_name, std::string_view text) {
        (void)window, (void)class_name, (void)text;
    }
    virtual void ProgramStarted(std::string_view command, UINT show, UINT result) {
        (void)command, (void)show, (void)result;
    }
    // SetCursor put up another cursor (0 for none).
    virtual void CursorChanged(HCURSOR cursor) { (void)cursor; }
};
void AddObserver(Observer* observer);
void RemoveObserver(Observer* observer);
void NotifyBeep(UINT type);
void NotifyMessageBox(std::string_view caption, std::string_view text, UINT style, int answer);
void NotifyProgramStarted(std::string_view command, UINT show, UINT result);

// Input as a device would deliver it, at screen coordinates; it is turned into messages
// when the queue reaches it.
void InjectMouseMove(int x, int y);
// button: 0 left, 1 right, 2 middle.
void InjectButton(int button, bool down);
void InjectKey(int virtual_key, bool down);
// One character (a single byte or a double-byte code of code page 932) from the host's
// text input, as if an input method had produced it.
void InjectCharacter(unsigned cp932_code);
// Asks every top-level window whether the Windows session may end and tells each the
// outcome (WM_QUERYENDSESSION, WM_ENDSESSION); true when all agreed. With destroy, the
// windows are then destroyed, as closing the host window closes the program's windows.
bool EndWindowsSession(bool destroy);
// The mouse wheel, in notches (positive away from the user, or to the right). Windows
// 3.1 had no wheel: each notch becomes kWheelLines scroll messages (SB_LINEUP or
// SB_LINEDOWN, then SB_ENDSCROLL) for the nearest window at the pointer, or above it,
// with that scroll bar (the window at the pointer when none has one).
inline constexpr int kWheelLines = 3;
void InjectWheel(int vertical_notches, int horizontal_notches);
// A host that delivers typed text as characters (InjectCharacter) sets this: keys then
// make WM_CHAR only for what gives no text (Enter, Esc, Backspace, Tab, Ctrl+letter),
// so nothing is typed twice and the host's keyboard layout and input method decide.
// Alt chords give no host text: their WM_SYSCHAR is made from the key as ever.
void SetHostTextInput(bool on);

// The host's clipboard, for text: what the program sets as CF_TEXT reaches it, and text
// the host holds appears as CF_TEXT when the clipboard is next opened or asked.
class HostClipboard {
  public:
    virtual ~HostClipboard() = default;
    // UTF-8, lines ending in "\n".
    virtual void SetText(const std::string& utf8) = 0;
    // The host's text, if it holds any.
    virtual std::optional<std::string> Text() = 0;
};
// The host clipboard in force (not owned); null for none.
void SetHostClipboard(HostClipboard* host);

// The cursor to show now: SetCursor's, 0 when hidden by SetCursor(0) or ShowCursor.
// Its picture is CursorPicture's (user_objects.h).
HCURSOR ShownCursor();

// Ends every message loop: GetMessage returns FALSE (WM_QUIT) from now on.
void EndSession();
bool SessionOver();
// Called when the program keeps asking the queue long after the session ended (a loop
// that never looks for WM_QUIT): the back end can only end the process then.
void SetAbandonHandler(std::function<void()> handler);
// True when there is nothing the program could do at the present time.
bool QueueIdle();
// Takes the next message the queue has at the present time, as GetMessage would, but
// never waits; false when there is none.
bool RetrieveNow(MSG* msg);

// A test setting: from now on CreateWindow of the class (by name, without regard to
// case) returns 0 before any message, as when the system has no room for the window;
// an empty name, or ResetUser, ends it.
void FailWindowsOfClass(std::string_view class_name);
// A test setting: the next count calls of SetTimer return 0, as when the system's timers
// are all taken; a negative count fails every call until FailTimers(0) or ResetUser.
void FailTimers(int count);

// A clean desktop of the given size: all windows, classes, timers, hooks, the queue and
// the clipboard are forgotten without messages.
void ResetUser(int screen_width = 1024, int screen_height = 768);
int ScreenWidth();
int ScreenHeight();

// The message box that is up (the innermost), for the events runner.
struct MessageBoxInfo {
    HWND window = 0;
    std::string caption;  // code page 932
    std::string text;
    UINT style = 0;
};
std::optional<MessageBoxInfo> CurrentMessageBox();
// Presses the button of the innermost message box; false when no box is up or it has
// no such button.
bool AnswerMessageBox(int id);

}  // namespace win::user
