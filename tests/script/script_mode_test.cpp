// ScriptMode as a person sees it: the caption is the script's through resizes and
// maximising, Open, Merge, the slide show, the smart icons and the view settings are
// grey (701 also after the window is restored) and their keys do nothing, the tool
// bar is gone, and a file dropped on the window opens nothing.
#include <gtest/gtest.h>

#include "tests/app/scenario.h"

namespace {

using namespace test::scenario;

const int kRow102 = RowTop(0, 0), kRow105 = RowTop(1, 0), kRow150 = RowTop(2, 1),
          kRow199 = RowTop(3, 2), kRow701 = RowTop(0, 0), kRow702 = RowTop(1, 0),
          kRow302 = RowTop(1, 0), kRow304 = RowTop(2, 1);

class ScriptMode : public Scenario {};

TEST_F(ScriptMode, TheScriptOwnsCaptionMenusAndDrops) {
    WritePicture("a.bmp");
    run_.Write("wait.bac", "Bac Data\r\nWAIT_MOUSE\r\n");
    std::string events = "wait 300\n" + LookIntoMenu(kFileMenu, "file.png") +
                         LookIntoMenu(kViewMenu, "view.png") + "screenshot bar.png\n" +
                         "move 300 200\ndrop a.bmp\nwait 200\n" +
                         "key alt+space\nkey x\nwait 100\nkey alt+space\nkey r\nwait 100\n" +
                         LookIntoMenu(kOptionsMenu, "options.png") +
                         "key ctrl+o\nwait 100\nkey ctrl+v\nwait 100\nclose\n";
    ASSERT_EQ(Run(events, "--screen 640x480 wait.bac"), 0);
    // Nothing but the script's caption and its one step: no other caption, no box, and
    // the accelerators of the grey commands open nothing.
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"caption class=\"Mirevo\" text=\"Mirevista\"",
                                        "caption class=\"Mirevo\" text=\"アニメーション制御\"",
                                        "step 0000 WAIT_MOUSE \"\"", "exit 0"}));
    struct Case {
        const char* shot;
        Popup popup;
        int row;
        ItemLook look;
    } cases[] = {
        {"file.png", kFileMenu, kRow102, {false, true}},
        {"file.png", kFileMenu, kRow105, {false, true}},
        {"file.png", kFileMenu, kRow150, {false, true}},
        {"file.png", kFileMenu, kRow199, {false, false}},
        {"view.png", kViewMenu, kRow302, {false, true}},
        {"view.png", kViewMenu, kRow304, {true, false}},
        {"options.png", kOptionsMenu, kRow701, {false, true}},
        {"options.png", kOptionsMenu, kRow702, {false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadItem(Shot(c.shot), c.popup, c.row), c.look) << c.shot << " row " << c.row;
    }
    // The tool bar is hidden: no lamp where the mode buttons stood.
    EXPECT_EQ(Lamp(Shot("bar.png"), kNormalButtonX), -1);
}

}  // namespace

namespace {

TEST_F(ScriptMode, APictureCommandNamingAScriptHandsOverToIt) {
    // One chain of steps goes on, the new script's: a second would run b.bac's lines
    // twice or a.bac's SET_FLAG1 after all.
    run_.Write("a.bac", "Bac Data\r\nDSP_BMP b.bac\r\nSET_FLAG1 TRUE\r\nEND\r\n");
    run_.Write("b.bac", "Bac Data\r\nIF_FLAG1 END\r\nSET_FLAG2 TRUE\r\n");
    ASSERT_EQ(Run("", "a.bac"), 0);
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"caption class=\"Mirevo\" text=\"Mirevista\"",
                                        "caption class=\"Mirevo\" text=\"アニメーション制御\"",
                                        "step 0000 DSP_BMP \"b.bac\"", "step 0000 IF_FLAG1 \"END\"",
                                        "step 0001 SET_FLAG2 \"TRUE\"", "exit 0"}));
}

}  // namespace

namespace {

TEST_F(ScriptMode, AnEndlessLoopStillTakesInput) {
    // DO and LOOP alone loop for ever, one posted step at a time: the runner's next event
    // comes after a minute of busy virtual time, and Alt+F4 ends the program.
    run_.Write("spin.bac", "Bac Data\r\nDO\r\nLOOP\r\n");
    ASSERT_EQ(Run("key alt+f4\n", "spin.bac"), 0);
    std::vector<std::string> trace = Trace();
    ASSERT_GT(trace.size(), 10000u);
    EXPECT_EQ(trace[2], "step 0000 DO \"\"");
    EXPECT_EQ(trace[3], "step 0001 LOOP \"\"");
    EXPECT_EQ(trace[4], "step 0000 DO \"\"");
    EXPECT_EQ(trace.back(), "exit 0");
}

}  // namespace

namespace {

TEST_F(ScriptMode, ASavedScriptResumesAfterItsLabelWithItsFlags) {
    run_.Write("setup.bac",
               "Bac Data\r\nSET_FLAG1 TRUE\r\nSAVE_FLAG1\r\nSAVE_LABEL @AFTER\r\nEND\r\n"
               "@AFTER\r\nIF_FLAG1 END\r\nSET_FLAG2 TRUE\r\n");
    auto steps = [&] {
        std::vector<std::string> out;
        for (const std::string& line : Trace()) {
            if (line.rfind("step ", 0) == 0) out.push_back(line);
        }
        return out;
    };
    ASSERT_EQ(Run("", "setup.bac"), 0);
    EXPECT_EQ(steps(),
              (std::vector<std::string>{"step 0000 SET_FLAG1 \"TRUE\"", "step 0001 SAVE_FLAG1 \"\"",
                                        "step 0002 SAVE_LABEL \"@AFTER\"", "step 0003 END \"\""}));
    ASSERT_EQ(Run("", "setup.bac"), 0);
    EXPECT_EQ(steps(), (std::vector<std::string>{"step 0005 IF_FLAG1 \"END\""}));
}

}  // namespace
