// MainWindow's menu and accelerators under the runner, as a person sees them: the display
// modes with their check marks and lamps, the tool bar shown and hidden, the caption of
// an icon and of a narrow window, the commands greyed while iconic or maximised, and
// Merge and Copy grey until the first picture.
#include <string>
#include <vector>

#include "tests/app/scenario.h"
#include "tests/common/golden.h"

namespace {

using namespace test::scenario;

const std::string kStart = "caption class=\"Mirevo\" text=\"Mirevista\"";

std::string Caption(const std::string& text) {
    return "caption class=\"Mirevo\" text=\"" + text + "\"";
}

// The rows of MENU_1's popups.
const int kRow102 = RowTop(0, 0), kRow105 = RowTop(1, 0), kRow201 = RowTop(0, 0),
          kRow301 = RowTop(0, 0), kRow302 = RowTop(1, 0), kRow304 = RowTop(2, 1),
          kRow305 = RowTop(3, 1), kRow306 = RowTop(4, 1), kRow701 = RowTop(0, 0);

// Events that choose a row of the View popup with the mouse.
std::string ChooseFromView(int row) {
    return "click " + std::to_string(kViewMenu.title_x) + " " + std::to_string(kMenuBarY) +
           "\nclick " + std::to_string(kViewMenu.left + 30) + " " + std::to_string(row + 9) + "\n";
}

class ViewerScenario : public Scenario {};

TEST_F(ViewerScenario, KeysAndTheMenuSwitchTheDisplayModeWithItsCheckAndLamp) {
    enum Mode { kNormal, kZoom, kAuto };
    struct Step {
        std::string events;
        Mode mode;
    } steps[] = {
        {"", kNormal},
        {"key ctrl+z\n", kZoom},
        {"key ctrl+n\n", kNormal},
        {ChooseFromView(kRow306), kAuto},
        // Ctrl+A stands beside Auto in the menu but gives normal size.
        {"key ctrl+a\n", kNormal},
        {ChooseFromView(kRow305), kZoom},
        {ChooseFromView(kRow304), kNormal},
    };
    std::string events = "wait 300\n";
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        std::string n = std::to_string(i);
        events += steps[i].events + "wait 100\nscreenshot lamps" + n + ".png\n" +
                  LookIntoMenu(kViewMenu, "menu" + n + ".png");
    }
    WritePicture("a.bmp");
    ASSERT_EQ(Run(events + "close\n", "--screen 640x480 a.bmp"), 0);
    const int rows[] = {kRow304, kRow305, kRow306};
    const int buttons[] = {kNormalButtonX, kZoomButtonX, kAutoButtonX};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i << ": " << steps[i].events);
        win::gdi::Surface menu = Shot("menu" + std::to_string(i) + ".png");
        win::gdi::Surface lamps = Shot("lamps" + std::to_string(i) + ".png");
        for (int m = kNormal; m <= kAuto; ++m) {
            bool chosen = m == steps[i].mode;
            EXPECT_EQ(ReadItem(menu, kViewMenu, rows[m]), (ItemLook{chosen, false})) << m;
            EXPECT_EQ(Lamp(lamps, buttons[m]), chosen ? 1 : 0) << m;
        }
    }
}

TEST_F(ViewerScenario, TheAcceleratorsOpenTheirDialogsHelpAndTheEnd) {
    WritePicture("a.bmp");
    // Each window that opens is closed again: Esc for a dialog, Alt+F4 for the help.
    ASSERT_EQ(Run("wait 300\nkey ctrl+o\nwait 100\nkey esc\nwait 100\nkey ctrl+v\nwait 100\n"
                  "key esc\nwait 100\nkey f1\nwait 300\nkey alt+f4\nwait 100\nkey alt+f4\n"
                  "wait 100\n",
                  "--screen 640x480 a.bmp"),
              0);
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{
                  kStart, Caption("Mirevista - a.bmp"), "caption class=\"#32770\" text=\"開く\"",
                  "caption class=\"#32770\" text=\"表示設定\"",
                  "caption class=\"HelpViewer\" text=\"Mirevista ヘルプ\"", "exit 0"}));
}

TEST_F(ViewerScenario, CtrlMHidesAndShowsTheToolBarWithTheMenuCheck) {
    // A name long enough that the caption does not fit the least width without the bar.
    WritePicture("abcdef.bmp");
    std::string events = "wait 300\n";
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        if (i > 0) events += "key ctrl+m\nwait 100\n";
        events += "screenshot bar" + n + ".png\n" + LookIntoMenu(kViewMenu, "menu" + n + ".png");
    }
    ASSERT_EQ(Run(events + "close\n", "--screen 400x300 abcdef.bmp"), 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        bool shown = i != 1;
        win::gdi::Surface bar = Shot("bar" + std::to_string(i) + ".png");
        EXPECT_EQ(Lamp(bar, kNormalButtonX) != -1, shown);
        // The window stays wide enough for the twelfth button's right edge.
        EXPECT_EQ(bar.Pixel(kClientX + 297 + 23, kClientY + 8) == RGB(0, 0, 0), shown);
        EXPECT_EQ(ReadItem(Shot("menu" + std::to_string(i) + ".png"), kViewMenu, kRow302),
                  (ItemLook{shown, false}));
    }
    EXPECT_TRUE(mirevo::testing::MatchesGolden(Crop(Shot("bar0.png"), 0, 0, 330, 150),
                                               "viewer_main_tool_bar"));
    EXPECT_TRUE(mirevo::testing::MatchesGolden(Crop(Shot("bar1.png"), 0, 0, 330, 150),
                                               "viewer_main_no_tool_bar"));
    // At its least width without the bar, the window's caption is the file name alone.
    EXPECT_EQ(Trace(), (std::vector<std::string>{kStart, Caption("Mirevista - abcdef.bmp"),
                                                 Caption("abcdef.bmp"),
                                                 Caption("Mirevista - abcdef.bmp"), "exit 0"}));
}

TEST_F(ViewerScenario, ANarrowWindowsMenuBarWrapsAndItsLastTitleCanBeClicked) {
    WritePicture("abcdef.bmp");
    // Without the tool bar the window shrinks to its least width, too narrow for the five
    // titles: Help goes to a second row, where a click opens it.
    ASSERT_EQ(Run("wait 300\nkey ctrl+m\nwait 100\nclick 24 48\nkey v\nwait 300\nclose\n",
                  "--screen 400x300 abcdef.bmp"),
              0);
    std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 4u);
    EXPECT_EQ(trace[3], "caption class=\"HelpViewer\" text=\"Mirevista ヘルプ\"");
}

TEST_F(ViewerScenario, AnIconIsCaptionedWithTheFileNameAloneOnceAFileIsShown) {
    WritePicture("a.bmp");
    struct Case {
        const char* command_line;
        std::vector<std::string> trace;
    } cases[] = {
        // Before a file the icon's caption is string 2, the same text as the window's.
        {"", {kStart, "exit 0"}},
        {"a.bmp",
         {kStart, Caption("Mirevista - a.bmp"), Caption("a.bmp"), Caption("Mirevista - a.bmp"),
          "exit 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command_line);
        // Alt+Space reaches the icon: it stays the active window.
        ASSERT_EQ(Run("wait 1500\nkey alt+space\nkey n\nwait 100\nscreenshot icon.png\n"
                      "key alt+space\nkey r\nwait 100\nscreenshot open.png\nclose\n",
                      std::string("--screen 400x300 ") + c.command_line),
                  0);
        EXPECT_EQ(Trace(), c.trace);
        EXPECT_NE(Lamp(Shot("open.png"), kNormalButtonX), -1);
    }
    EXPECT_TRUE(mirevo::testing::MatchesGolden(Crop(Shot("icon.png"), 0, 220, 80, 80),
                                               "viewer_main_iconic"));
}

TEST_F(ViewerScenario, MaximisedTheLayoutCommandsAreGreyAndTheirButtonsDoNothing) {
    WritePicture("a.bmp");
    std::string events =
        "wait 300\nkey alt+space\nkey x\nwait 100\nscreenshot max.png\n" +
        LookIntoMenu(kViewMenu, "max_view.png") + LookIntoMenu(kOptionsMenu, "max_options.png") +
        "click " + std::to_string(kClientX + kZoomButtonX + 12) + " " +
        std::to_string(kClientY + 10) + "\nwait 100\nkey alt+space\nkey r\nwait 100\n" +
        LookIntoMenu(kViewMenu, "view.png") + LookIntoMenu(kOptionsMenu, "options.png") + "close\n";
    ASSERT_EQ(Run(events, "--screen 640x480 a.bmp"), 0);
    struct Case {
        const char* shot;
        Popup popup;
        int row;
        ItemLook maximised;
    } cases[] = {
        {"view.png", kViewMenu, kRow301, {false, true}},
        {"view.png", kViewMenu, kRow302, {true, false}},
        {"view.png", kViewMenu, kRow304, {true, true}},
        {"view.png", kViewMenu, kRow305, {false, true}},
        {"view.png", kViewMenu, kRow306, {false, true}},
        {"options.png", kOptionsMenu, kRow701, {false, true}},
    };
    // The five buttons show grey at once, drawn with their edges.
    win::gdi::Surface max = Shot("max.png");
    for (int x : {109, kNormalButtonX, kZoomButtonX, kAutoButtonX, 242}) {
        EXPECT_EQ(max.Pixel(kClientX + x + 12, kClientY - 1), RGB(0, 0, 0)) << x;
    }
    // Restored, the check is still on normal size: the click on the grey Zoom button did
    // nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shot << " row " << c.row);
        EXPECT_EQ(ReadItem(Shot(std::string("max_") + c.shot), c.popup, c.row), c.maximised);
        ItemLook restored{c.maximised.checked, false};
        EXPECT_EQ(ReadItem(Shot(c.shot), c.popup, c.row), restored);
    }
}

TEST_F(ViewerScenario, MergeAndCopyAreGreyUntilTheFirstPicture) {
    WritePicture("a.bmp");
    std::string events = "wait 1500\n" + LookIntoMenu(kFileMenu, "file0.png") +
                         LookIntoMenu(kEditMenu, "edit0.png") +
                         "screenshot bar0.png\nmove 300 200\ndrop a.bmp\nwait 200\n" +
                         LookIntoMenu(kFileMenu, "file1.png") +
                         LookIntoMenu(kEditMenu, "edit1.png") + "screenshot bar1.png\nclose\n";
    ASSERT_EQ(Run(events, "--screen 640x480"), 0);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        bool grey = i == 0;
        win::gdi::Surface file = Shot("file" + std::to_string(i) + ".png");
        EXPECT_EQ(ReadItem(file, kFileMenu, kRow102), (ItemLook{false, false}));
        EXPECT_EQ(ReadItem(file, kFileMenu, kRow105), (ItemLook{false, grey}));
        EXPECT_EQ(ReadItem(Shot("edit" + std::to_string(i) + ".png"), kEditMenu, kRow201),
                  (ItemLook{false, grey}));
    }
    // The Merge and Copy buttons change from their grey pictures; Open stays as it was.
    win::gdi::Surface before = Shot("bar0.png"), after = Shot("bar1.png");
    auto button = [](const win::gdi::Surface& shot, int x) {
        return Crop(shot, kClientX + x, kClientY - 1, 24, 22);
    };
    EXPECT_TRUE(SamePixels(button(before, -1), button(after, -1)));
    EXPECT_FALSE(SamePixels(button(before, 22), button(after, 22)));
    EXPECT_FALSE(SamePixels(button(before, 77), button(after, 77)));
}

TEST_F(ViewerScenario, GoldenLogoOverMainWindowAtStart) {
    ASSERT_EQ(Run("wait 100\nscreenshot logo.png\nclose\n", "--screen 480x360"), 0);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(Shot("logo.png"), "viewer_start_logo"));
}

}  // namespace
