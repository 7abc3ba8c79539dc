// The picture commands and a running play list, in the program under the runner: DSP_BMP
// of a play list starts its animation, MAG_BMP draws onto the picture and leaves the
// animation running, and DSP_BMP of a picture stops it. A WAIT_MOUSE after each lets
// the screen be looked at over time; a click goes on. And the animation goes on while
// WIN_CALL waits.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/common/colour_pictures.h"
#include "tests/common/program_run.h"

namespace {

constexpr COLORREF kBase = RGB(255, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0),
                   kBlue = RGB(0, 0, 255);

TEST(ScriptPlayList, MagBmpLeavesTheAnimationRunningAndDspBmpStopsIt) {
    test::ProgramRun run;
    run.Write("BASE.BMP", test::SolidBmp(256, 64, kBase));
    run.Write("RED.BMP", test::SolidBmp(16, 16, kRed));
    run.Write("GREEN.BMP", test::SolidBmp(16, 16, kGreen));
    run.Write("BLUE.BMP", test::SolidBmp(256, 64, kBlue));
    run.Write("SHOW.BCA",
              "Bca Data\r\nNOL_SET BASE.BMP\r\nNOL_OFF RED.BMP GREEN.BMP LP_LOOP 1 100\r\n");
    // MAG_BMP of BLUE.BMP covers the picture, so what is red or green after it the
    // animation drew since.
    run.Write("SHOW.BAC",
              "Bac Data\r\nDSP_BMP SHOW.BCA\r\nWAIT_MOUSE\r\nMAG_BMP BLUE.BMP\r\nWAIT_MOUSE\r\n"
              "DSP_BMP BASE.BMP\r\nWAIT_MOUSE\r\nEND\r\n");
    std::string events;
    auto shots = [&](const std::string& name) {
        for (int i = 0; i < 30; ++i)
            events += "wait 100\nscreenshot " + name + std::to_string(i) + ".png\n";
        events += "click 100 100\n";
    };
    shots("played");
    shots("merged");
    shots("stopped");
    events += "wait 300\n";
    ASSERT_EQ(run.Run(events, "--seed 7 SHOW.BAC"), 0) << run.Read("stderr.txt");
    EXPECT_EQ(run.Trace().back(), "exit 0");
    // The frames' place: the view's top left on the screen (a picture this wide keeps the
    // menu bar on one row).
    auto colours = [&](const std::string& name) {
        std::set<COLORREF> seen;
        for (int i = 0; i < 30; ++i)
            seen.insert(run.Screenshot(name + std::to_string(i) + ".png").Pixel(24, 62));
        return seen;
    };
    std::set<COLORREF> played = colours("played"), merged = colours("merged"),
                       stopped = colours("stopped");
    EXPECT_TRUE(played.count(kRed) && played.count(kGreen)) << played.size();
    EXPECT_TRUE(merged.count(kRed) || merged.count(kGreen)) << merged.size();
    EXPECT_EQ(stopped, std::set<COLORREF>{kBase});
    // Beside the frames, MAG_BMP's picture stays.
    EXPECT_EQ(run.Screenshot("merged29.png").Pixel(200, 100), kBlue);
}

// WIN_CALL waits for the help viewer (which opens beside the frames' place) while the
// play list started before goes on: its timer ticks and the view is painted all through
// the wait, and the script goes on once the viewer is closed.
TEST(ScriptPlayList, TheAnimationGoesOnWhileWinCallWaits) {
    test::ProgramRun run;
    run.Write("BASE.BMP", test::SolidBmp(256, 64, kBase));
    run.Write("RED.BMP", test::SolidBmp(16, 16, kRed));
    run.Write("GREEN.BMP", test::SolidBmp(16, 16, kGreen));
    run.Write("SHOW.BCA",
              "Bca Data\r\nNOL_SET BASE.BMP\r\nNOL_OFF RED.BMP GREEN.BMP LP_LOOP 1 100\r\n");
    run.Write("SHOW.BAC",
              "Bac Data\r\nDSP_BMP SHOW.BCA\r\nWIN_CALL WinHelp.exe mirevo.hlp\r\nSET_BMPCAPTION "
              "back\r\nEND\r\n");
    std::string events = "wait 300\n";
    for (int i = 0; i < 30; ++i) events += "wait 100\nscreenshot w" + std::to_string(i) + ".png\n";
    events += "key alt+f4\nwait 300\n";
    ASSERT_EQ(run.Run(events, "--seed 7 SHOW.BAC"), 0) << run.Read("stderr.txt");
    std::vector<std::string> steps;
    for (const std::string& line : run.Trace()) {
        if (line.rfind("step ", 0) == 0) steps.push_back(line);
    }
    EXPECT_EQ(steps,
              (std::vector<std::string>{
                  "step 0000 DSP_BMP \"SHOW.BCA\"", "step 0001 WIN_CALL \"WinHelp.exe mirevo.hlp\"",
                  "step 0002 SET_BMPCAPTION \"back\"", "step 0003 END \"\""}));
    // Every screenshot was taken during the wait (the script went on only after Alt+F4);
    // the frames went from one to the other and back.
    std::set<COLORREF> seen;
    int changes = 0;
    COLORREF last = 0;
    for (int i = 0; i < 30; ++i) {
        COLORREF now = run.Screenshot("w" + std::to_string(i) + ".png").Pixel(24, 62);
        seen.insert(now);
        if (i > 0 && now != last) ++changes;
        last = now;
    }
    EXPECT_TRUE(seen.count(kRed) && seen.count(kGreen)) << seen.size();
    EXPECT_GE(changes, 2);
}

}  // namespace
