// The View settings and About dialogs in the program itself under the runner, on a
// 640 x 480 screen: each as it first opens over MainWindow, and the settings that OK
// saves taken up again at the next start.
#include <string>
#include <vector>

#include "tests/common/golden.h"
#include "tests/common/program_run.h"

namespace {

// MainWindow and the dialogs over it, from the screen's top left.
win::gdi::Surface MainArea(const win::gdi::Surface& shot) {
    return test::CutSurface(shot, 0, 0, 480, 380);
}

TEST(ViewAboutScenario, GoldenDialogsAsTheyFirstOpenOverMainWindow) {
    test::ProgramRun run;
    // The tool bar's View settings and About buttons.
    ASSERT_EQ(run.Run("wait 1500\nclick 258 52\nwait 200\nscreenshot view.png\nkey esc\nwait 100\n"
                      "click 313 52\nwait 200\nscreenshot about.png\nkey enter\nclose\n",
                      "--screen 640x480"),
              0)
        << run.Read("stderr.txt");
    std::vector<std::string> expected = {
        "caption class=\"Mirevo\" text=\"Mirevista\"", "caption class=\"#32770\" text=\"表示設定\"",
        "caption class=\"#32770\" text=\"About Mirevista\"", "exit 0"};
    EXPECT_EQ(run.Trace(), expected);
    EXPECT_TRUE(
        mirevo::testing::MatchesGolden(MainArea(run.Screenshot("view.png")), "dialog_view"));
    EXPECT_TRUE(
        mirevo::testing::MatchesGolden(MainArea(run.Screenshot("about.png")), "dialog_about"));
}

bool SameArea(const win::gdi::Surface& a, const win::gdi::Surface& b, int x, int y, int w, int h) {
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            if (a.Pixel(col, row) != b.Pixel(col, row)) return false;
        }
    }
    return true;
}

TEST(ViewAboutScenario, SavedPlaceSizeAndToolBarComeBackAtTheNextStart) {
    test::ProgramRun run;
    run.Write("Mirevo.ini", "[Kiv Directory]\nA=1\n");
    // MainWindow dragged by (100, 50); then 101 (which checks 102 too), 103 off, 105, OK.
    ASSERT_EQ(run.Run("wait 1500\ndrag 240 12 340 62\nwait 100\nclick 358 102\nwait 100\n"
                      "click 175 228\nclick 175 276\nclick 175 376\nclick 471 212\nwait 200\n"
                      "screenshot hidden.png\nclose\n",
                      "--screen 640x480"),
              0)
        << run.Read("stderr.txt");
    EXPECT_EQ(run.Read("Mirevo.ini"),
              "[Kiv Directory]\nA=1\n\n[Kiv DefView]\nSMART=NO\nXS=100\nYS=50\nXP=480\nYP=360\n");
    win::gdi::Surface hidden = run.Screenshot("hidden.png");

    // The next start: the same place and size without the tool bar. View settings from
    // the menu (Alt+O, V) shows it again, for this run only.
    ASSERT_EQ(run.Run("wait 1500\nscreenshot second.png\nkey alt+o\nkey v\nwait 100\n"
                      "click 175 276\nclick 471 212\nwait 200\nscreenshot shown.png\nclose\n",
                      "--screen 640x480"),
              0)
        << run.Read("stderr.txt");
    win::gdi::Surface second = run.Screenshot("second.png");
    win::gdi::Surface shown = run.Screenshot("shown.png");
    EXPECT_TRUE(SameArea(hidden, second, 0, 0, 640, 480));
    // The tool bar's strip below the menu bar.
    EXPECT_FALSE(SameArea(second, shown, 104, 92, 320, 22));
    EXPECT_TRUE(SameArea(second, shown, 0, 0, 640, 92)) << "nothing moved";
    EXPECT_NE(run.Read("Mirevo.ini").find("SMART=NO"), std::string::npos) << "not saved";
}

}  // namespace
