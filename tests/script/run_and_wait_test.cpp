// RunAndWait, WIN_CALL's wait: the window disabled while the started program runs, its
// timers and painting going on, and at once 0 for a program that cannot start or whose
// task has already ended when it is looked for; WIN_CALL's hourglass and answer.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/backends/headless/headless.h"
#include "platform/kernel/tasks.h"
#include "script/file_commands.h"
#include "tests/common/kernel_sandbox.h"
#include "win/windows.h"

namespace {

struct Watch {
    HTASK started = 0;
    int ticks = 0;
    int paints = 0;
    bool enabled_while_waiting = true;
    bool hourglass_while_waiting = false;
};
Watch* watch = nullptr;

LRESULT WaiterProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER) {
        ++watch->ticks;
        // Something to paint on each tick; the fifth ends the started program.
        InvalidateRect(window, nullptr, TRUE);
        if (watch->ticks == 5) {
            watch->enabled_while_waiting = IsWindowEnabled(window) != FALSE;
            watch->hourglass_while_waiting = GetCursor() == LoadCursor(0, IDC_WAIT);
            win::tasks::EndTask(watch->started);
        }
        return 0;
    }
    if (message == WM_PAINT) {
        ++watch->paints;
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

TEST(RunAndWait, WaitsWithTheWindowDisabledWhileTimersAndPaintingGoOn) {
    test::KernelSandbox sandbox;
    win::headless::Session session;
    session.SetDriver([&] {
        session.Wait(50);
        return true;
    });
    Watch w;
    watch = &w;
    win::tasks::MapToStandIn("ENDS.EXE",
                             [&](const win::tasks::StartedTask& t, std::string_view, UINT) -> UINT {
                                 w.started = t.task;
                                 return 0;
                             });
    win::tasks::MapToStandIn("GONE.EXE",
                             [](const win::tasks::StartedTask& t, std::string_view, UINT) -> UINT {
                                 win::tasks::EndTask(t.task);
                                 return 0;
                             });
    WNDCLASS wc{};
    wc.lpfnWndProc = WaiterProc;
    wc.hInstance = win::tasks::ProgramInstance();
    wc.lpszClassName = "Waiter";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND window = CreateWindow("Waiter", "waiter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               0, 0, wc.hInstance, nullptr);
    ASSERT_TRUE(window);
    session.RunUntilIdle();
    w.paints = 0;
    SetTimer(window, 1, 100, nullptr);

    // WIN_CALL: the wait under the hourglass, the cursor back afterwards, IDOK.
    HCURSOR before = GetCursor();
    char line[] = "C:\\ANY\\ENDS.EXE arguments";
    AnswerRegister = IDCANCEL;
    EXPECT_EQ(RunFileCommand(window, kWordWinCall, line), kStepGoOn);
    EXPECT_EQ(AnswerRegister, IDOK);
    EXPECT_TRUE(w.hourglass_while_waiting);
    EXPECT_EQ(GetCursor(), before);
    EXPECT_EQ(w.ticks, 5);
    EXPECT_GE(w.paints, 4);
    EXPECT_FALSE(w.enabled_while_waiting);
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_FALSE(IsTask(w.started));

    // Neither waits: the timer has no time to tick.
    int ticks = w.ticks;
    EXPECT_EQ(RunAndWait(window, "GONE.EXE", SW_SHOWNORMAL), 0);
    EXPECT_EQ(RunAndWait(window, "NOWHERE.EXE", SW_SHOWNORMAL), 0);
    char nowhere[] = "NOWHERE.EXE";
    EXPECT_EQ(RunFileCommand(window, kWordWinCall, nowhere), kStepGoOn);
    EXPECT_EQ(AnswerRegister, IDCANCEL);
    EXPECT_EQ(w.ticks, ticks);
    EXPECT_TRUE(IsWindowEnabled(window));

    KillTimer(window, 1);
    DestroyWindow(window);
    UnregisterClass("Waiter", wc.hInstance);
    win::tasks::ResetTasks();
    watch = nullptr;
}

}  // namespace
