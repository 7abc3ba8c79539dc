// Sent and posted messages, the order the queue gives them out in, timers and virtual
// time, nested modal loops, subclassing and hooks.
#include "platform/user/user_backend.h"
#include "tests/platform_user/fixture.h"

namespace testing_user {
namespace {

using Names = std::vector<std::string>;

// Gives each test a visible window and a quiet start. A test posts messages, sets timers or
// installs procedures, then pumps the queue itself or lets session_ do it, and checks what arrived
// and in which order. Time is virtual: it moves when the clock is advanced, when the session runs
// or waits, and as messages are dispatched, so counts of ticks do not depend on the speed of the
// machine.
class QueueTest : public UserTest {
  protected:
    QueueTest() {
        main_ = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
        // Works off the messages and the painting that creation caused. Left in place, they would
        // mix with what the tests post and expect.
        session_.RunUntilIdle();
        Clear();
    }
    HWND main_;
};

TEST_F(QueueTest, SentMessagesAreCallsAndReenter) {
    int depth = 0, deepest = 0;
    Handle(main_, [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_USER) return std::nullopt;
        deepest = std::max(deepest, ++depth);
        // Sending 3 nests calls for 2, 1 and 0. The innermost returns 100 and each of the three
        // outer ones adds 1, so the result is 103 at a depth of 4.
        LRESULT r = wp > 0 ? SendMessage(h, WM_USER, wp - 1, 0) + 1 : 100;
        --depth;
        return r;
    });
    EXPECT_EQ(SendMessage(main_, WM_USER, 3, 0), 103);
    EXPECT_EQ(deepest, 4);
    EXPECT_EQ(SendMessage(0x9999, WM_USER, 0, 0), 0);  // no such window
    EXPECT_FALSE(PostMessage(0x9999, WM_USER, 0, 0));
}

TEST_F(QueueTest, PostedComeBeforeInputBeforePaintBeforeTimers) {
    // The sources are filled in the reverse of the order expected, so that the result shows
    // priority and not the order of arrival. Advancing the clock by 20 makes the 10 ms timer due
    // before anything is retrieved.
    SetTimer(main_, 1, 10, nullptr);
    session_.Clock().Advance(20);
    InvalidateRect(main_, nullptr, FALSE);
    session_.Click(100, 100);
    PostMessage(main_, WM_USER, 0, 0);
    PostMessage(main_, WM_USER + 1, 0, 0);
    std::vector<std::string> got;
    MSG m;
    // RetrieveNow does not wait for more: it returns false when nothing is ready. The limit of 12
    // stops the loop if some message kept coming back.
    while (win::user::RetrieveNow(&m) && got.size() < 12) {
        got.push_back(MessageName(m.message));
        DispatchMessage(&m);
    }
    Names want{"USER", "USER+1", "MOUSEMOVE", "LBUTTONDOWN", "LBUTTONUP", "PAINT", "TIMER"};
    EXPECT_EQ(got, want);
    // Nothing runs until the program asks: posting is not calling.
    Clear();
    PostMessage(main_, WM_USER, 0, 0);
    EXPECT_TRUE(Log(main_).empty());
}

TEST_F(QueueTest, PeekMessageCanLeaveMessagesAndFilters) {
    PostMessage(main_, WM_USER, 1, 0);
    PostMessage(main_, WM_USER + 1, 2, 0);
    MSG m;
    // PM_NOREMOVE leaves WM_USER at the head of the queue. The filtered call then reaches past it
    // for WM_USER + 1, and the third call still finds it.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2);
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    PostQuitMessage(7);
    // GetMessage returns FALSE for WM_QUIT but fills in the message all the same, so the exit code
    // can be read from wParam.
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0) == FALSE);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7);
}

TEST_F(QueueTest, AChainOfPostsStillLetsPaintAndTimersThrough) {
    int posts = 0, ticks = 0, paints = 0;
    Handle(main_, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            ++posts;
            // Each message posts its successor, so the posted part of the queue does not run
            // empty. Strict priority would keep paint and timers waiting for as long as the test
            // runs.
            PostMessage(h, WM_USER, 0, 0);  // without end
            if (posts % 50 == 0) InvalidateRect(h, nullptr, FALSE);
            return 0;
        }
        if (m == WM_TIMER) ++ticks;
        if (m == WM_PAINT) ++paints;
        return std::nullopt;
    });
    SetTimer(main_, 1, 100, nullptr);
    PostMessage(main_, WM_USER, 0, 0);
    MSG m;
    while (posts < 2000 && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    // Each dispatched message costs virtual time, so the timer comes due and gets a turn.
    EXPECT_GE(ticks, 15);
    EXPECT_GE(paints, 30);
    EXPECT_GE(session_.Now(), 2000u);
}

TEST_F(QueueTest, TenMinutesOfAOneSecondTimer) {
    int ticks = 0;
    DWORD last = 0;
    Handle(main_, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER && wp == 5) {
            ++ticks;
            last = GetTickCount();
        }
        return std::nullopt;
    });
    std::uint64_t start = session_.Now();
    SetTimer(main_, 5, 1000, nullptr);
    ASSERT_TRUE(session_.RunFor(10 * 60 * 1000));
    EXPECT_EQ(ticks, 600);
    // The schedule is absolute: the last tick came at start + 600 s, not later.
    EXPECT_EQ(last, start + 600000);
}

TEST_F(QueueTest, LateTicksFoldIntoOneAndKillTimerStopsThem) {
    int ticks = 0;
    Handle(main_, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) ++ticks;
        return std::nullopt;
    });
    SetTimer(main_, 1, 100, nullptr);
    // Ticks at 100, 200 and so on up to 1000 have passed, but a timer holds at most one pending
    // tick, so the window hears one.
    session_.Clock().Advance(1050);  // ten ticks late
    session_.RunUntilIdle();
    EXPECT_EQ(ticks, 1);
    // Runs from 1050 to 1110 and so passes 1100. Counted from the late delivery instead, the next
    // tick would not be due before 1150.
    session_.RunFor(60);  // the next one is at start + 1100
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(KillTimer(main_, 1));
    // The second call finds no such timer and says so.
    EXPECT_FALSE(KillTimer(main_, 1));
    session_.RunFor(1000);
    EXPECT_EQ(ticks, 2);
}

int g_callback_ticks = 0;
HWND g_callback_window = 1;
// Shared by the timer with a window and the one without; both add to the same count.
void TimerCallback(HWND h, UINT message, UINT id, DWORD) {
    EXPECT_EQ(message, WM_TIMER);
    EXPECT_NE(id, 0);
    g_callback_window = h;
    ++g_callback_ticks;
}

TEST_F(QueueTest, TimersWithACallbackCallItInsteadOfTheWindow) {
    g_callback_ticks = 0;
    SetTimer(main_, 1, 200, ToFarProc(TimerCallback));
    // A timer without a window gets a number of its own, whatever ID was asked for. The returned
    // value must be kept, as KillTimer needs it.
    UINT id = SetTimer(0, 0, 300, ToFarProc(TimerCallback));
    EXPECT_NE(id, 0);
    session_.RunFor(600);
    // In 600 ms the 200 ms timer fires three times and the 300 ms timer twice.
    EXPECT_EQ(g_callback_ticks, 3 + 2);
    EXPECT_EQ(Log(main_, {WM_TIMER}).size(), 0u);
    EXPECT_TRUE(KillTimer(0, id));
    // A timer dies with its window.
    DestroyWindow(main_);
    g_callback_ticks = 0;
    session_.RunFor(1000);
    EXPECT_EQ(g_callback_ticks, 0);
}

TEST_F(QueueTest, NestedModalLoopsKeepTimersRunning) {
    int ticks = 0;
    std::vector<int> answers;
    Handle(main_, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER) ++ticks;
        if (m == WM_USER) {
            answers.push_back(MessageBox(h, "outer", "Box", MB_OKCANCEL));
            return 0;
        }
        if (m == WM_USER + 1) {
            answers.push_back(MessageBox(h, "inner", "Box", MB_YESNO | MB_ICONQUESTION));
            return 0;
        }
        return std::nullopt;
    });
    SetTimer(main_, 1, 100, nullptr);
    int step = 0;
    // The driver is called when a loop would otherwise wait for input. It returns true after doing
    // something, and false when it has nothing left to do. The step counter makes each call do the
    // next thing.
    session_.SetDriver([&] {
        auto box = win::user::CurrentMessageBox();
        switch (step++) {
            case 0:  // the outer box is up: let time pass under it, then open another
                EXPECT_TRUE(box && box->text == "outer");
                EXPECT_FALSE(IsWindowEnabled(main_));
                // The outer box's loop delivers the ticks during this wait, then dispatches
                // WM_USER + 1 to main_, whose handler opens the inner box on top.
                session_.Wait(1000);
                PostMessage(main_, WM_USER + 1, 0, 0);
                return true;
            case 1:
                EXPECT_TRUE(box && box->text == "inner");
                EXPECT_FALSE(win::user::AnswerMessageBox(IDOK));  // a yes/no box has no OK
                session_.Wait(500);
                // Returns without an answer, so the next call finds the inner box still up and
                // closes it.
                return true;
            case 2:
                EXPECT_TRUE(win::user::AnswerMessageBox(IDNO));
                return true;
            case 3:
                EXPECT_TRUE(box && box->text == "outer");
                EXPECT_TRUE(win::user::AnswerMessageBox(IDCANCEL));
                return true;
            default:
                return false;
        }
    });
    PostMessage(main_, WM_USER, 0, 0);
    ASSERT_TRUE(session_.RunUntilIdle());
    // The inner call returns first, while the outer MessageBox is still waiting, so its answer is
    // stored first.
    EXPECT_EQ(answers, (std::vector<int>{IDNO, IDCANCEL}));
    // Waits of 1000 and 500 ms hold about 15 ticks of 100 ms; one is allowed to fall outside.
    EXPECT_GE(ticks, 14);
    EXPECT_TRUE(IsWindowEnabled(main_));
    EXPECT_FALSE(win::user::CurrentMessageBox());
}

TEST_F(QueueTest, EndOfSessionEndsEveryLoop) {
    int result = -1;
    Handle(main_, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) result = MessageBox(h, "stuck", "Box", MB_OK);
        return std::nullopt;
    });
    PostMessage(main_, WM_USER, 0, 0);
    // No driver: the first wait for input ends the session, and the box's loop with it.
    EXPECT_FALSE(session_.RunUntilIdle());
    EXPECT_EQ(result, 0);
    MSG m;
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
}

LRESULT CALLBACK_Subclass(HWND h, UINT m, WPARAM wp, LPARAM lp);
// A window procedure is a plain function without captured state, so the procedure to forward to is
// kept in a global. It must be set before the subclassed window gets a message that is passed on.
FARPROC g_old_proc = nullptr;
std::vector<UINT> g_subclass_seen;

LRESULT CALLBACK_Subclass(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    g_subclass_seen.push_back(m);
    // Answered here and not forwarded, so the original procedure does not record it.
    if (m == WM_USER) return 42;
    return CallWindowProc(g_old_proc, h, m, wp, lp);
}

TEST_F(QueueTest, SubclassingReplacesTheProcedureAndCanCallTheOldOne) {
    g_subclass_seen.clear();
    LONG old = SetWindowLong(main_, GWL_WNDPROC, ProcToLong(ToFarProc(CALLBACK_Subclass)));
    g_old_proc = LongToProc(old);
    ASSERT_TRUE(g_old_proc);
    EXPECT_EQ(SendMessage(main_, WM_USER, 0, 0), 42);
    SendMessage(main_, WM_USER + 1, 0, 0);
    EXPECT_EQ(g_subclass_seen, (std::vector<UINT>{WM_USER, WM_USER + 1}));
    EXPECT_EQ(Log(main_), (Names{"USER+1"}));  // only what the subclass passed on
    // A value that is no procedure changes nothing.
    EXPECT_EQ(SetWindowLong(main_, GWL_WNDPROC, 12345), 0);
    EXPECT_EQ(SendMessage(main_, WM_USER, 0, 0), 42);
    // main_ gets its own procedure back before g_old_proc is reused for the desktop; otherwise its
    // messages would be forwarded to the desktop's procedure.
    SetWindowLong(main_, GWL_WNDPROC, old);
    EXPECT_EQ(GetWindowLong(main_, GWL_WNDPROC), old);

    // The desktop can be subclassed too.
    HWND desktop = GetDesktopWindow();
    LONG desktop_old =
        SetWindowLong(desktop, GWL_WNDPROC, ProcToLong(ToFarProc(CALLBACK_Subclass)));
    g_old_proc = LongToProc(desktop_old);
    g_subclass_seen.clear();
    // Invalidating and then updating makes the desktop paint at once, which sends a WM_PAINT
    // through the subclass.
    InvalidateRect(desktop, nullptr, TRUE);
    UpdateWindow(desktop);
    EXPECT_NE(std::find(g_subclass_seen.begin(), g_subclass_seen.end(), WM_PAINT),
              g_subclass_seen.end());
    // Undone because later code uses the same desktop.
    SetWindowLong(desktop, GWL_WNDPROC, desktop_old);
}

std::vector<std::pair<HWND, UINT>> g_hooked;
HHOOK g_hook = 0;
LRESULT HookProc(int code, WPARAM wp, LPARAM lp) {
    auto* cwp = LParamTo<CWPSTRUCT>(lp);
    if (code == HC_ACTION && cwp) g_hooked.emplace_back(cwp->hwnd, cwp->message);
    // Messages sent from inside the hook do not come back to it.
    if (cwp && cwp->message == WM_USER) SendMessage(cwp->hwnd, WM_USER + 2, 0, 0);
    return CallNextHookEx(g_hook, code, wp, lp);
}

TEST_F(QueueTest, CallWndProcHookSeesEverySentMessage) {
    g_hooked.clear();
    g_hook = SetWindowsHookEx(WH_CALLWNDPROC, ToFarProc(HookProc), 0, 0);
    ASSERT_TRUE(g_hook);
    SendMessage(main_, WM_USER, 0, 0);
    // Dispatching a posted message calls the window procedure without passing this kind of hook,
    // so WM_USER + 1 must be missing from g_hooked.
    PostMessage(main_, WM_USER + 1, 0, 0);  // posted: dispatched, not sent
    session_.RunUntilIdle();
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main_, 1);
    ASSERT_GE(g_hooked.size(), 2u);
    EXPECT_EQ(g_hooked[0], std::make_pair(main_, static_cast<UINT>(WM_USER)));
    EXPECT_EQ(g_hooked[1].second, static_cast<UINT>(WM_NCCREATE));
    // The hook hears of the child before Create has returned its handle.
    EXPECT_EQ(g_hooked[1].first, child);
    for (auto& [h, m] : g_hooked) EXPECT_NE(m, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(Log(main_, {WM_USER + 2}).size(), 1u);
    EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
    EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
    std::size_t n = g_hooked.size();
    // With the hook removed, another sent message must leave the list as long as it was.
    SendMessage(main_, WM_USER, 0, 0);
    EXPECT_EQ(g_hooked.size(), n);
}

// What a hook hears of a left press: the window and message of each WM_SETCURSOR and
// WM_MOUSEACTIVATE whose lParam names the press.
std::vector<std::pair<HWND, UINT>> g_presses;
LRESULT PressHook(int code, WPARAM wp, LPARAM lp) {
    auto* cwp = LParamTo<CWPSTRUCT>(lp);
    // Both messages carry the mouse message in the high word of lParam. Testing it leaves out the
    // WM_SETCURSOR that a mere move causes.
    if (code == HC_ACTION && cwp && HIWORD(cwp->lParam) == WM_LBUTTONDOWN &&
        (cwp->message == WM_SETCURSOR || cwp->message == WM_MOUSEACTIVATE)) {
        g_presses.emplace_back(cwp->hwnd, cwp->message);
    }
    return CallNextHookEx(g_hook, code, wp, lp);
}

TEST_F(QueueTest, TheHookHearsALeftPressOnEveryWindowAndOnTheDesktop) {
    HWND other = Create("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 0, 200, 150);
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, other, 1);
    // The cases build on one another, so their order matters. The second click activates other,
    // the third main_ again; the desktop click leaves main_ active, the fifth activates other, and
    // the sixth finds it active already.
    SetActiveWindow(main_);
    session_.RunUntilIdle();
    g_hook = SetWindowsHookEx(WH_CALLWNDPROC, ToFarProc(PressHook), 0, 0);
    ASSERT_TRUE(g_hook);
    struct Case {
        const char* where;
        POINT point;
        HWND window;
        bool activates;  // the window was not active: it is asked first
    } cases[] = {
        {"main's client", {100, 100}, main_, false},
        {"a child of an inactive window", {430, 50}, child, true},
        {"the caption of an inactive window", {500, 8}, main_, true},
        {"the desktop", {800, 600}, GetDesktopWindow(), false},
        {"the client of an inactive window", {550, 120}, other, true},
        {"the client of the active window", {550, 120}, other, false},
    };
    // The third case clicks main_ while other is active; its press goes to main_ itself.
    cases[2].point = {150, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        g_presses.clear();
        session_.Click(c.point.x, c.point.y);
        session_.RunUntilIdle();
        // A child's default procedure asks its parent next; the window itself comes first.
        std::vector<std::pair<HWND, UINT>> asked;
        for (auto& p : g_presses)
            if (p.first == c.window) asked.push_back(p);
        std::vector<std::pair<HWND, UINT>> expected;
        // An inactive window is asked whether it wants activation before the cursor is set.
        if (c.activates) expected.emplace_back(c.window, WM_MOUSEACTIVATE);
        expected.emplace_back(c.window, WM_SETCURSOR);
        EXPECT_EQ(asked, expected);
        EXPECT_EQ(std::count(g_presses.begin(), g_presses.end(),
                             std::make_pair(c.window, static_cast<UINT>(WM_MOUSEACTIVATE))),
                  c.activates ? 1 : 0);
    }
    // A press on a window that a modal box disables still reaches the hook.
    EnableWindow(main_, FALSE);
    g_presses.clear();
    session_.Click(100, 100);
    session_.RunUntilIdle();
    // The whole record is compared here: a disabled window is asked about the cursor and not about
    // activation.
    EXPECT_EQ(g_presses, (std::vector<std::pair<HWND, UINT>>{{main_, WM_SETCURSOR}}));
    EnableWindow(main_, TRUE);
    EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
}

TEST_F(QueueTest, WindowWordsLongsAndText) {
    EXPECT_EQ(SetWindowWord(main_, 0, 0x1234), 0);
    EXPECT_EQ(GetWindowWord(main_, 0), 0x1234);
    // Returns the old contents, the word 0x1234 with a zero high word. The low word is stored
    // first, so 0x7788 lands at offset 0 and 0x5566 at offset 2.
    EXPECT_EQ(SetWindowLong(main_, 0, 0x55667788), 0x00001234);
    EXPECT_EQ(GetWindowWord(main_, 2), 0x5566);
    // A word at offset 3 would need bytes 3 and 4, and a long at offset 1 bytes 1 to 4, while the
    // extra bytes are 0 to 3. Both reads give 0.
    EXPECT_EQ(GetWindowWord(main_, 3), 0);  // past the four extra bytes
    EXPECT_EQ(GetWindowLong(main_, 1), 0);
    EXPECT_TRUE(GetWindowLong(main_, GWL_STYLE) & WS_CAPTION);
    HWND child = Create("c", WS_CHILD, 0, 0, 1, 1, main_, 9);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 9);
    EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), main_);

    SetWindowText(main_, "Caption text");
    char buffer[8];
    // Eight bytes hold seven characters and the terminating zero. The return value counts what was
    // copied, while GetWindowTextLength gives the full 12.
    EXPECT_EQ(GetWindowText(main_, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Caption");
    EXPECT_EQ(GetWindowTextLength(main_), 12);
    // Class and title are both compared without regard to case, and a null pointer in either place
    // matches anything.
    EXPECT_EQ(FindWindow("rec", "caption TEXT"), main_);
    EXPECT_EQ(FindWindow(nullptr, "Caption text"), main_);
    EXPECT_EQ(FindWindow("Rec", nullptr), main_);
    EXPECT_EQ(FindWindow("Other", nullptr), 0);
}

}  // namespace
}  // namespace testing_user

namespace testing_user {
namespace {

TEST_F(QueueTest, LookingIntoAnEmptyQueueEndsNothing) {
    MSG m;
    // PeekMessage returns at once when there is nothing to fetch. GetMessage would wait, and a
    // wait with no driver ends the session, so code that polls must be able to look without that
    // effect.
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(win::user::SessionOver());
    PostMessage(main_, WM_USER, 0, 0);
    EXPECT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
}

}  // namespace
}  // namespace testing_user
