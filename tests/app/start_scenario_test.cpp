// The program itself under the headless runner: the command line, dropped files, a
// picture that cannot be read, and the end of the program, as the trace shows them.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/app/scenario.h"
#include "tests/common/golden.h"

namespace {

namespace fs = std::filesystem;

class StartScenario : public test::scenario::Scenario {
  protected:
    StartScenario() {
        test::pictures::Picture p = test::pictures::MakePicture(8, 64, 40, false, 256, 3);
        Write("a.bmp", test::pictures::BmpFile(p));
        Write("pics/b.bmp", test::pictures::BmpFile(p));
        Write("bad.bmp", {'B', 'M', 1, 2});
    }
};

const std::string kStart = "caption class=\"Mirevo\" text=\"Mirevista\"";
const std::string kShownA = "caption class=\"Mirevo\" text=\"Mirevista - a.bmp\"";
const std::string kShownB = "caption class=\"Mirevo\" text=\"Mirevista - b.bmp\"";
const std::string kBeep = "beep";

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Box(const std::string& text) {
    return "box caption=\"Mirevista\" text=\"" + text + "\" style=0x0030 answer=1";
}

TEST_F(StartScenario, TheCommandLineOpensItsFile) {
    struct Case {
        const char* command_line;
        const char* events;
        std::vector<std::string> trace;
    } cases[] = {
        {"", "wait 500\nclose\n", {kStart, "exit 0"}},
        {"a.bmp", "wait 500\nclose\n", {kStart, kShownA, "exit 0"}},
        {"pics/b.bmp", "wait 500\nclose\n", {kStart, kShownB, "exit 0"}},
        {"a.bmp /show-min", "wait 500\nclose\n", {kStart, kShownA, "exit 0"}},
        {"a.bmp /show-hide", "wait 500\nclose\n", {kStart, kShownA, "exit 0"}},
        {"a.bmp /show-min /show-hide", "wait 500\nclose\n", {kStart, kShownA, "exit 0"}},
        // The switches count only at the end, /show-hide first: this names another file.
        {"a.bmp /show-hide /show-min",
         "wait 500\nanswer ok\nclose\n",
         {kStart, kBeep,
          Box("ファイル D:\\\\a.bmp /show-hide が見つからないわ。\\rあたしは、かなしい..."),
          "exit 0"}},
        // A picture that cannot be read: its message, and the caption stays.
        {"bad.bmp",
         "wait 500\nanswer ok\nclose\n",
         {kStart, kBeep,
          Box("ファイル D:\\\\bad.bmp は全て読んじゃったわ。\\rプログラムを調査してね。"),
          "exit 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command_line);
        EXPECT_EQ(Run(c.events, c.command_line), 0);
        EXPECT_EQ(Trace(), c.trace);
    }
}

TEST_F(StartScenario, OneDroppedFileOpensAndTwoAreRefused) {
    EXPECT_EQ(Run("wait 500\nmove 100 100\ndrop a.bmp bad.bmp\nwait 100\nanswer ok\n"
                  "wait 100\ndrop pics/b.bmp\nwait 200\nclose\n",
                  ""),
              0);
    std::vector<std::string> expected = {
        kStart, kBeep, Box("お願い、ドロップファイルはひとつにして..."), kShownB, "exit 0"};
    EXPECT_EQ(Trace(), expected);
}

TEST_F(StartScenario, TheLogoShowsOnlyWithoutAFileAndForASecond) {
    auto centre = [this](const char* name) {
        win::gdi::Surface shot = Shot(name);
        return shot.Pixel(shot.width() / 2, shot.height() / 2);
    };
    const char* events = "wait 100\nscreenshot early.png\nwait 1500\nscreenshot late.png\nclose\n";
    ASSERT_EQ(Run(events, ""), 0);
    EXPECT_NE(centre("early.png"), centre("late.png"));
    COLORREF desktop = centre("late.png");
    ASSERT_EQ(Run(events, "a.bmp"), 0);
    EXPECT_EQ(centre("early.png"), desktop);
}

// The tool bar's mode buttons on a 400 x 300 screen, MainWindow at the top left.
TEST_F(StartScenario, GoldenMainWindowInEachDisplayMode) {
    // Bands of 16 colours across, 8 down: a picture whose zoom and stretch show plainly.
    test::pictures::Picture p;
    p.bits = 8;
    p.width = 64;
    p.height = 40;
    for (int i = 0; i < 256; ++i) {
        p.colours.push_back({static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>(i * 16)});
    }
    std::size_t stride = test::pictures::Stride(8, p.width);
    p.pixels.assign(stride * p.height, 0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x)
            p.pixels[y * stride + x] = static_cast<std::uint8_t>((x / 8) * 16 + y / 5);
    }
    Write("bands.bmp", test::pictures::BmpFile(p));
    ASSERT_EQ(Run("wait 300\nscreenshot normal.png\nclick 203 52\nwait 300\n"
                  "screenshot zoom.png\nclick 226 52\nwait 300\nscreenshot auto.png\nclose\n",
                  "--screen 400x300 bands.bmp"),
              0);
    for (const char* mode : {"normal", "zoom", "auto"}) {
        SCOPED_TRACE(mode);
        // Below the menu bar: the tool bar, the frame and the view, to MainWindow's edges.
        win::gdi::Surface body = Crop(Shot(std::string(mode) + ".png"), 0, 42, 330, 200);
        EXPECT_TRUE(mirevo::testing::MatchesGolden(body, std::string("viewer_main_") + mode));
    }
}

// The start folder holds no help file: the one beside the program, on Z:, is found, at
// its index and at the version history's key.
TEST_F(StartScenario, HelpOpensTheHelpFileBesideTheProgram) {
    ASSERT_FALSE(fs::exists(run_.Dir() / "Mirevo.hlp"));
    struct Case {
        const char* item;  // the mnemonic in the Help menu
        const char* golden;
    } cases[] = {{"c", "help_mirevo_index"}, {"v", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_EQ(Run(std::string("wait 300\nkey alt+h\nkey ") + c.item +
                          "\nwait 300\nscreenshot help.png\nclose\n",
                      "--screen 800x600 a.bmp"),
                  0);
        std::vector<std::string> expected = {
            kStart, kShownA, "caption class=\"HelpViewer\" text=\"Mirevista ヘルプ\"", "exit 0"};
        EXPECT_EQ(Trace(), expected);
        if (!c.golden) continue;
        // The viewer's window, where the layer puts a first top-level window after MainWindow.
        win::gdi::Surface viewer = Crop(Shot("help.png"), 216, 24, 560, 420);
        EXPECT_TRUE(mirevo::testing::MatchesGolden(viewer, c.golden));
    }
}

// The smallest rectangle holding every pixel that is not the desktop's (the top-right one).
RECT Drawn(const win::gdi::Surface& shot) {
    auto desktop = shot.Pixel(shot.width() - 1, 0);
    RECT r{shot.width(), shot.height(), 0, 0};
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.Pixel(x, y) == desktop) continue;
            r = RECT{std::min<int>(r.left, x), std::min<int>(r.top, y),
                     std::max<int>(r.right, x + 1), std::max<int>(r.bottom, y + 1)};
        }
    }
    return r;
}

// Started as an icon, the program fits its window to the picture while iconic: the icon
// stays an icon with its title, and the window opens from it in the size it would have had
// without /show-min (at the place the program worked out from the icon's).
TEST_F(StartScenario, AnIconFittedToItsPictureOpensInTheFittedSize) {
    const char* events =
        "wait 500\nscreenshot icon.png\ndblclick 37 425\nwait 300\n"
        "screenshot open.png\nclose\n";
    ASSERT_EQ(Run(events, "--screen 640x480 a.bmp /show-min"), 0);
    win::gdi::Surface icon = Shot("icon.png");
    EXPECT_TRUE(mirevo::testing::MatchesGolden(Crop(icon, 0, 400, 120, 80), "app_start_show_min"));
    RECT on_icon = Drawn(icon);
    EXPECT_LT(on_icon.bottom - on_icon.top, 80) << "only the icon and its title";
    win::gdi::Surface restored = Shot("open.png");
    ASSERT_EQ(Run("wait 800\nscreenshot plain.png\nclose\n", "--screen 640x480 a.bmp"), 0);
    win::gdi::Surface plain = Shot("plain.png");
    RECT a = Drawn(restored), b = Drawn(plain);
    ASSERT_EQ(a.right - a.left, b.right - b.left);
    ASSERT_EQ(a.bottom - a.top, b.bottom - b.top);
    EXPECT_GT(b.right - b.left, 200) << "the window fitted to its picture";
    EXPECT_TRUE(SamePixels(Crop(restored, a.left, a.top, a.right - a.left, a.bottom - a.top),
                           Crop(plain, b.left, b.top, b.right - b.left, b.bottom - b.top)));
}

// The help viewer's keys are its own: Ctrl+O there opens no Open dialog, Alt+F4 closes
// the viewer and not the program. A Mirevo.hlp of another format in the start folder
// (an old disc's compiled help) is passed over for the one beside the program, said once.
TEST_F(StartScenario, HelpKeepsItsKeysAndPassesOverAHelpFileOfAnotherFormat) {
    test::pictures::Bytes compiled = {0x3F, 0x5F, 0x03, 0x00, 0x10, 0, 0, 0, 0xFF, 0xFF};
    compiled.resize(512, 0);
    Write("Mirevo.hlp", compiled);
    ASSERT_EQ(Run("wait 300\nkey f1\nwait 300\nkey ctrl+o\nwait 300\nkey alt+f4\nwait 300\n"
                  "key f1\nwait 300\nkey alt+f4\nwait 300\nclose\n",
                  "--screen 800x600 a.bmp"),
              0);
    const std::string viewer = "caption class=\"HelpViewer\" text=\"Mirevista ヘルプ\"";
    std::vector<std::string> expected = {kStart, kShownA, viewer, viewer, "exit 0"};
    EXPECT_EQ(Trace(), expected);
    std::string said = run_.Read("stderr.txt");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("MIREVO.HLP is not a help file of this program"), std::string::npos)
        << said;
    EXPECT_NE(said.find("Z:\\MIREVO.HLP is shown"), std::string::npos) << said;
}

// A folder on the command line opens the Open dialog in that folder: a name typed
// there is that folder's file.
TEST_F(StartScenario, AFolderOpensTheOpenDialogThere) {
    ASSERT_EQ(Run("wait 500\ntype b.bmp\nkey enter\nwait 500\nclose\n", "pics"), 0);
    std::vector<std::string> trace = Trace();
    // The caption names the file as the dialog took it; its case is not the point here.
    if (trace.size() > 2) trace[2] = LowerCase(trace[2]);
    std::vector<std::string> expected = {kStart, "caption class=\"#32770\" text=\"開く\"",
                                         LowerCase(kShownB), "exit 0"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(run_.Read("stderr.txt"), "");
}

}  // namespace
