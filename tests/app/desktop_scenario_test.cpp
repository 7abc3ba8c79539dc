// Desktop play lists under the runner, as a person sees them: the picture at its desktop
// position over the desktop colour and under other programs' windows, MainWindow an
// icon that takes no drops and does not open (or hidden), a second play list keeping the
// aligned place, clicks anywhere advancing a mouse-driven play list, and the desktop
// clean again at the end. The tests' program desktop_watch adds a window of another
// program at the screen's top right and a watch whose caption tells MainWindow's state.
#include <string>
#include <vector>

#include "tests/app/scenario.h"
#include "tests/common/colour_pictures.h"
#include "tests/common/golden.h"

namespace {

using namespace test::scenario;

constexpr COLORREF kDesktop = RGB(192, 192, 192), kPicture = RGB(255, 0, 255),
                   kOther = RGB(255, 255, 255);
// The other program's window: the screen's top right, 80 x 60.
constexpr int kOtherWidth = 80, kOtherHeight = 60;

std::string Screen(int w, int h) {
    return "--screen " + std::to_string(w) + "x" + std::to_string(h) + " ";
}

class DesktopScenario : public Scenario {
  protected:
    DesktopScenario() : Scenario("tests/desktop_watch") {
        Write("base.bmp", test::SolidBmp(128, 40, kPicture));
        Write("small.bmp", test::SolidBmp(32, 20, RGB(0, 255, 255)));
        Write("red.bmp", test::SolidBmp(16, 16, RGB(255, 0, 0)));
        Write("green.bmp", test::SolidBmp(16, 16, RGB(0, 255, 0)));
        Write("other.bmp", test::SolidBmp(16, 16, RGB(0, 0, 255)));
    }
    void WriteList(const std::string& name, const std::string& lines) {
        std::string text = "Bca Data\r\n" + lines;
        Write(name, test::pictures::Bytes(text.begin(), text.end()));
    }
    // The watch's last word on MainWindow.
    std::string MainWindowState() const {
        std::string last;
        const std::string start = "caption class=\"StateWatch\" text=\"";
        for (const std::string& line : Trace())
            if (line.rfind(start, 0) == 0)
                last = line.substr(start.size(), line.size() - start.size() - 1);
        return last;
    }
    bool TraceHas(const std::string& line) const {
        std::vector<std::string> trace = Trace();
        return std::find(trace.begin(), trace.end(), line) != trace.end();
    }
    // Every pixel of the rectangle (x, y, w, h) and of a one-pixel ring around it on the
    // screen: the colour inside, the desktop outside, the other program's window over
    // both.
    static void ExpectRectangle(const win::gdi::Surface& shot, int x, int y, int w, int h,
                                COLORREF colour) {
        int other_left = shot.width() - kOtherWidth;
        for (int py = y - 1; py <= y + h; ++py) {
            for (int px = x - 1; px <= x + w; ++px) {
                if (px < 0 || py < 0 || px >= shot.width() || py >= shot.height()) continue;
                if (px >= other_left && py < kOtherHeight) continue;
                bool inside = px >= x && px < x + w && py >= y && py < y + h;
                ASSERT_EQ(shot.Pixel(px, py), inside ? colour : kDesktop) << px << "," << py;
            }
        }
    }
};

TEST_F(DesktopScenario, ThePictureStandsAtItsDesktopPositionAndGoesAtTheEnd) {
    struct Case {
        std::string position;
        int screen_w, screen_h;
        int x, y;
    } cases[] = {
        {"20 40", 640, 480, 20, 40},
        {"mid bottom", 640, 480, 256, 440},
        {"mid bottom", 800, 600, 336, 560},
        // Under the other program's window at the top right.
        {"right top", 640, 480, 512, 0},
        {"right top", 800, 600, 672, 0},
        {"left mid", 800, 600, 0, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position + " on " + std::to_string(c.screen_w));
        WriteList("show.bwa", "DSK_POS " + c.position + "\r\nNOL_SET base.bmp\r\n");
        ASSERT_EQ(Run("wait 500\nscreenshot shown.png\nclose\n",
                      Screen(c.screen_w, c.screen_h) + "--screenshot end.png show.bwa"),
                  0);
        win::gdi::Surface shown = Shot("shown.png");
        ExpectRectangle(shown, c.x, c.y, 128, 40, kPicture);
        EXPECT_EQ(shown.Pixel(c.screen_w - 40, 30), kOther);
        // Nothing of the picture is left on the desktop when the program has ended.
        ExpectRectangle(Shot("end.png"), c.x, c.y, 128, 40, kDesktop);
    }
}

TEST_F(DesktopScenario, MainWindowStartsAnInactiveIconOrHidden) {
    WriteList("show.bwa", "DSK_POS 20 40\r\nNOL_SET base.bmp\r\n");
    struct Case {
        std::string switches;
        std::string state;
    } cases[] = {
        {"", "iconic=1 visible=1 active=0"},
        {" /show-min", "iconic=1 visible=1 active=0"},
        {" /show-hide", "iconic=0 visible=0 active=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        ASSERT_EQ(Run("wait 500\nscreenshot shown.png\nclose\n",
                      Screen(640, 480) + "show.bwa" + c.switches),
                  0);
        EXPECT_EQ(MainWindowState(), c.state);
        ExpectRectangle(Shot("shown.png"), 20, 40, 128, 40, kPicture);
    }
}

TEST_F(DesktopScenario, TheIconTakesNoDropsAndDoesNotOpen) {
    WriteList("show.bwa", "DSK_POS 20 40\r\nNOL_SET base.bmp\r\n");
    // The icon stands at the screen's bottom left; its picture's middle is here.
    const std::string events =
        "wait 500\nmove 36 425\ndrop small.bmp\nwait 300\n"
        "dblclick 36 425\nwait 300\nscreenshot after.png\nclose\n";
    // With a picture started as an icon, the same drop is taken.
    Write("a.bmp", test::SolidBmp(8, 8, RGB(0, 0, 0)));
    ASSERT_EQ(Run(events, Screen(640, 480) + "a.bmp /show-min"), 0);
    EXPECT_TRUE(TraceHas("caption class=\"Mirevo\" text=\"small.bmp\"") ||
                TraceHas("caption class=\"Mirevo\" text=\"Mirevista - small.bmp\""));
    EXPECT_EQ(MainWindowState(), "iconic=0 visible=1 active=1");

    ASSERT_EQ(Run(events, Screen(640, 480) + "show.bwa"), 0);
    for (const std::string& line : Trace()) EXPECT_EQ(line.find("small.bmp"), std::string::npos);
    // Clicked, the icon is active; it stays an icon.
    EXPECT_EQ(MainWindowState(), "iconic=1 visible=1 active=1");
    ExpectRectangle(Shot("after.png"), 20, 40, 128, 40, kPicture);
}

TEST_F(DesktopScenario, ASecondDesktopPlayListKeepsTheAlignedPlaceOrTakesItsNumbers) {
    WriteList("first.bwa",
              "DSK_POS mid bottom\r\nNOL_SET base.bmp\r\nNXT_SET second.bwa 2\r\n"
              "NOL_OFF red.bmp NO_LOOP 0 100\r\n");
    struct Case {
        std::string position;
        int x, y;
    } cases[] = {
        // The words keep the place worked out for the first picture.
        {"mid bottom", 256, 440},
        {"right top", 256, 440},
        {"30 50", 30, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        WriteList("second.bwa", "DSK_POS " + c.position + "\r\nNOL_SET small.bmp\r\n");
        ASSERT_EQ(Run("wait 2500\nscreenshot second.png\nclose\n", Screen(640, 480) + "first.bwa"),
                  0);
        win::gdi::Surface shot = Shot("second.png");
        EXPECT_EQ(shot.Pixel(c.x, c.y), RGB(0, 255, 255));
        EXPECT_EQ(shot.Pixel(c.x + 31, c.y + 19), RGB(0, 255, 255));
    }
}

TEST_F(DesktopScenario, AClickOnAnotherProgramOrOnTheDesktopAdvancesAMouseDrivenPlayList) {
    WriteList("show.bwa",
              "DSK_POS 20 40\r\nNOL_SET base.bmp\r\nTIM_SET mouse 0\r\n"
              "NOL_OFF red.bmp green.bmp NO_LOOP 1 100\r\n");
    struct Case {
        std::string where;
        std::string click;
        COLORREF frame;
    } cases[] = {
        {"no click", "", kPicture},
        {"the desktop", "click 300 300\n", RGB(0, 255, 0)},
        {"another program's window", "click 600 30\n", RGB(0, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_EQ(Run("wait 1000\nscreenshot before.png\n" + c.click +
                          "wait 1000\nscreenshot after.png\nclose\n",
                      Screen(640, 480) + "show.bwa"),
                  0);
        EXPECT_EQ(Shot("before.png").Pixel(20, 40), kPicture) << "waiting for a click";
        EXPECT_EQ(Shot("after.png").Pixel(20, 40), c.frame);
        EXPECT_EQ(Shot("after.png").Pixel(36, 40), kPicture);
    }
}

TEST_F(DesktopScenario, GoldenTheDesktopDisplayWithMainWindowsIcon) {
    WriteList("show.bwa",
              "DSK_POS 20 310\r\nNOL_SET base.bmp\r\nNOL_OFF red.bmp NO_LOOP 0 100\r\n");
    ASSERT_EQ(Run("wait 1000\nscreenshot shown.png\nclose\n", Screen(640, 480) + "show.bwa"), 0);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(Crop(Shot("shown.png"), 0, 290, 170, 190),
                                               "desktop_display_icon"));
}

}  // namespace
