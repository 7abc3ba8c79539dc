// The font dialog in the running program: chosen from the Options menu by its keys over
// MainWindow, as the user sees it first, and what it leaves behind; MainWindow's least
// size from the fonts' LineHeight.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/application_state.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "dialogs/fonts.h"
#include "look/custom_control.h"
#include "look/look.h"
#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/tasks.h"
#include "support/font_metrics.h"
#include "support/program_windows.h"
#include "tests/common/golden.h"
#include "tests/common/kernel_sandbox.h"
#include "view/view_window.h"
#include "win/entry.h"

namespace {

std::string CaptionOf(HWND window) {
    char text[64] = "";
    GetWindowText(window, text, sizeof text);
    return win::cp932::ToUtf8(text);
}

TEST(FontDialogInTheProgram, OpensFromTheMenuOverMainWindowAndKeepsTheSmallestSize) {
    test::KernelSandbox sandbox;
    sandbox.WriteFile(sandbox.Work() + "/MIREVO.INI", "[Kiv Directory]\nA=1\n");
    win::headless::Session session(800, 600);
    HINSTANCE instance = win::tasks::ProgramInstance();
    // MirevoMain registers its classes and sets up its state as at a first start, but other tests
    // in this process may have done so already. Removing the classes and resetting the globals
    // gives it a clean beginning.
    for (LPCSTR name : {kCustomClass, kLogoClass, kBarClass, kMainClass, kViewClass})
        UnregisterClass(name, instance);
    ResetMainWindow();
    ResetLook();
    ResetView();
    ResetFonts();

    // The steps fill these while the program runs; most are compared after MirevoMain has
    // returned.
    MINMAXINFO least{};
    std::string program_caption, icon_caption, kept_height;
    int program_height = 0;
    HWND program_dialog = 0;
    std::vector<std::function<void()>> steps = {
        [&] { session.Wait(1500); },  // the logo goes
        [&] {
            SendMessage(MainWindow, WM_GETMINMAXINFO, 0, PointerToLParam(&least));
            session.Key("alt+o");
            session.Key("f");
        },
        [&] {
            program_dialog = GetActiveWindow();
            program_caption = CaptionOf(program_dialog);
            RECT r;
            GetWindowRect(program_dialog, &r);
            // The picture takes in 12 pixels around the dialog on each side, so its surroundings
            // are compared too.
            EXPECT_TRUE(mirevo::testing::MatchesGolden(
                test::ScreenPart({r.left - 12, r.top - 12, r.right + 12, r.bottom + 12}),
                "dialog_font"));
            // The size goes in with the save box checked, so the next step can look for 20 both in
            // ProgramFont and under HEIGHT in the settings file.
            SetDlgItemText(program_dialog, 103, "20");
            CheckDlgButton(program_dialog, 106, BST_CHECKED);
            session.Key("enter");
        },
        [&] {
            program_height = ProgramFont.lfHeight;
            char value[16] = "";
            GetPrivateProfileString("Kiv Font", "HEIGHT", "", value, sizeof value, OwnIni);
            kept_height = value;
            session.Key("alt+o");
            session.Key("i");
        },
        [&] {
            icon_caption = CaptionOf(GetActiveWindow());
            session.Key("esc");
        },
        [&] { PostMessage(MainWindow, WM_CLOSE, 0, 0); },
    };
    std::size_t next = 0;
    // Each call runs one step, and false tells the session that none are left. next moves on
    // before the step is called, so a call made from inside a step would take the following one.
    session.SetDriver([&] {
        if (next == steps.size()) return false;
        steps[next++]();
        return true;
    });
    EXPECT_EQ(MirevoMain(instance, 0, "", SW_SHOWNORMAL), 0);
    // A program that ended early would leave steps over and fail here.
    EXPECT_EQ(next, steps.size());

    // 230 x 120 scaled by LineHeight 16 / 14, each quotient truncated; the width then
    // rises to the tool bar's (shown at start): 322 and two frames.
    EXPECT_EQ(LineHeight, 16);
    // 230 * 16 / 14 is 262, below the tool bar's 322, so 322 + 8 for the frames gives 330. The
    // height is 120 * 16 / 14 = 137.
    EXPECT_EQ(least.ptMinTrackSize.x, 330);
    EXPECT_EQ(least.ptMinTrackSize.y, 137);
    EXPECT_EQ(program_caption, "フォント設定");
    EXPECT_FALSE(IsWindow(program_dialog));
    EXPECT_EQ(program_height, 20);
    EXPECT_EQ(kept_height, "20");
    EXPECT_EQ(icon_caption, "アイコンフォント設定");
    // The 20-high font must not reach the tests that follow.
    ResetLook();
    ResetFonts();
}

}  // namespace
