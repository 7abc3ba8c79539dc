// WAIT_MOUSE over a stand-in MainWindow and the real ViewWindow: the view goes back to
// normal size, and the pointer that already rests on the view turns into "CURSOR_1" at
// once, not only when it next enters.
#include <gtest/gtest.h>

#include <vector>

#include "app/application_state.h"
#include "platform/backends/headless/headless.h"
#include "platform/kernel/tasks.h"
#include "script/display_commands.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/command_host.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/view_host.h"
#include "view/view_window.h"

namespace {

class WaitMouseTest : public ::testing::Test {
  protected:
    WaitMouseTest() {
        Instance = win::tasks::ProgramInstance();
        LineHeight = 16;
        ResetView();
        test::RegisterViewClass();
        MainWindow = CreateWindow("WaitHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0,
                                  Instance, nullptr);
        ViewWindow = test::MakeViewWindow(20, 20, 200, 150);
        session_.RunUntilIdle();
    }
    ~WaitMouseTest() override {
        DestroyWindow(MainWindow);
        MainWindow = ViewWindow = 0;
        DisplayMode = 1;
        ResetView();
    }

    test::KernelSandbox sandbox_;
    win::headless::Session session_;
    test::CommandHost commands_{"WaitHost"};
};

TEST_F(WaitMouseTest, TheCursorChangesAtOnceAndZoomGoesBackToNormal) {
    HCURSOR wait = LoadCursor(Instance, "CURSOR_1");
    ASSERT_NE(wait, 0);
    for (int mode : {1, 2, 0}) {
        SCOPED_TRACE(mode);
        DisplayMode = mode;
        session_.MoveMouse(100, 100);
        session_.RunUntilIdle();
        ASSERT_TRUE(View.captured);
        ASSERT_NE(GetCursor(), wait);
        commands_.Take();
        char argument[] = "";
        EXPECT_EQ(RunDisplayCommand(MainWindow, kWordWaitMouse, argument), kStepWait);
        EXPECT_TRUE(ClickWait);
        EXPECT_EQ(GetCursor(), wait);
        // The stand-in does not switch modes itself: the command is what counts.
        EXPECT_EQ(commands_.Take(), mode == 1 ? std::vector<WPARAM>{} : std::vector<WPARAM>{304});
        session_.Click(100, 100);
        session_.RunUntilIdle();
        EXPECT_FALSE(ClickWait);
        EXPECT_EQ(ClickPoint.x, 80);
        EXPECT_EQ(ClickPoint.y, 80);
        EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{1001});
    }
}

}  // namespace
