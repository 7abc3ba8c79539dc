// The merge command under the runner, as a person sees it: the second picture floats
// over the first at its file's point, Shift+Right moves it one column and
// Ctrl+Shift+Right eight, the old place wiped; the caption shows the point, and a
// window of class "Quoril" (the tests' program quoril_watch) is told each point.
#include <string>
#include <vector>

#include "tests/app/scenario.h"
#include "tests/common/colour_pictures.h"
#include "tests/common/golden.h"

namespace {

using namespace test::scenario;

// Events that choose Merge from the File menu and open the name in the Open dialog.
std::string Merge(const std::string& name) {
    return "click " + std::to_string(kFileMenu.title_x) + " " + std::to_string(kMenuBarY) +
           "\nclick " + std::to_string(kFileMenu.left + 30) + " " +
           std::to_string(RowTop(1, 0) + 9) + "\nwait 200\ntype " + name +
           "\nkey enter\nwait 200\n";
}

// The view's client area on the screen: inside MainWindow's client by the margin (the
// font's line height) and below the tool bar.
constexpr int kViewX = kClientX + 16, kViewY = kClientY + 16 + 22;
constexpr COLORREF kOverlay = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

// The base picture: bands of colour, one a row of 8 pixels, so that a wiped place shows
// its own band again.
COLORREF Band(int y) {
    static constexpr COLORREF kBands[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(255, 255, 0),
                                          RGB(0, 160, 160), RGB(255, 0, 255)};
    return kBands[(y / 8) % 5];
}

class MergeScenario : public Scenario {
  protected:
    MergeScenario() : Scenario("tests/quoril_watch") {
        Write("base.bmp", test::pictures::BmpFile(
                              test::PaintedPicture(64, 40, [](int, int y) { return Band(y); })));
        // A blue overlay with a white edge, placed by its file at (5, 3).
        test::pictures::CsLayout at;
        at.x = 5;
        at.y = 3;
        Write("cel.cs",
              test::pictures::CsFile(test::PaintedPicture(12, 10,
                                                          [](int x, int y) {
                                                              bool edge = x == 0 || y == 0 ||
                                                                          x == 11 || y == 9;
                                                              return edge ? kWhite : kOverlay;
                                                          }),
                                     at));
    }
    // The texts the trace shows for a class, in order.
    std::vector<std::string> Captions(const std::string& window_class) const {
        std::vector<std::string> texts;
        const std::string start = "caption class=\"" + window_class + "\" text=\"";
        for (const std::string& line : Trace())
            if (line.rfind(start, 0) == 0)
                texts.push_back(line.substr(start.size(), line.size() - start.size() - 1));
        return texts;
    }
    // The overlay's columns x0..x0+11 at row y0 of the picture, and nothing else of it in
    // the picture's part of the view: each place shows the overlay or the base's band.
    static void ExpectOverlayAt(const win::gdi::Surface& shot, int x0, int y0) {
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 64; ++x) {
                bool over = x >= x0 && x < x0 + 12 && y >= y0 && y < y0 + 10;
                bool edge = x == x0 || x == x0 + 11 || y == y0 || y == y0 + 9;
                COLORREF expected = !over ? Band(y) : edge ? kWhite : kOverlay;
                ASSERT_EQ(shot.Pixel(kViewX + x, kViewY + y), expected) << x << "," << y;
            }
        }
    }
};

TEST_F(MergeScenario, ShiftArrowsMoveTheOverlayAndEachPointIsShownAndTold) {
    std::string events = "wait 300\n" + Merge("cel.cs") + "screenshot m0.png\n" +
                         "key shift+right\nwait 50\nscreenshot m1.png\n" +
                         "key shift+ctrl+right\nwait 50\nscreenshot m2.png\n";
    // On to the picture's last column and its top row, and no further.
    for (int i = 0; i < 7; ++i) events += "key shift+ctrl+right\n";
    for (int i = 0; i < 4; ++i) events += "key shift+up\n";
    events += "wait 50\nscreenshot m3.png\nkey shift+left\nwait 50\n";
    ASSERT_EQ(Run(events + "close\n", "--screen 640x480 base.bmp"), 0);
    ExpectOverlayAt(Shot("m0.png"), 5, 3);
    ExpectOverlayAt(Shot("m1.png"), 6, 3);
    ExpectOverlayAt(Shot("m2.png"), 14, 3);
    ExpectOverlayAt(Shot("m3.png"), 63, 0);
    // Beyond the picture the overlay lies over the view's background.
    EXPECT_EQ(Shot("m3.png").Pixel(kViewX + 66, kViewY + 4), kOverlay);

    std::vector<std::string> captions = Captions("Mirevo");
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.back(), "Marge point - 62,0");
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Marge point - 6,3"), captions.end());
    EXPECT_NE(std::find(captions.begin(), captions.end(), "Marge point - 14,3"), captions.end());
    // The companion is told once for each point shown, the row in the low word.
    std::vector<std::string> told = Captions("Quoril");
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ(told[0], "764 row=3 column=5");
    EXPECT_EQ(told[1], "764 row=3 column=6");
    EXPECT_EQ(told[2], "764 row=3 column=14");
    EXPECT_EQ(told.back(), "764 row=0 column=62");
}

TEST_F(MergeScenario, LeavingTheOverlayBehindTheMovedPlaceIsWipedOverTheBackground) {
    // From column 60 the overlay reaches past the picture; moving it left wipes what it
    // left over the view's background too.
    std::string events = "wait 300\n" + Merge("cel.cs");
    for (int i = 0; i < 7; ++i) events += "key shift+ctrl+right\n";  // 5 + 56 = 61
    events += "key shift+ctrl+left\nwait 50\nscreenshot left.png\n";
    ASSERT_EQ(Run(events + "close\n", "--screen 640x480 base.bmp"), 0);
    win::gdi::Surface shot = Shot("left.png");
    ExpectOverlayAt(shot, 53, 3);
    COLORREF background = RGB(192, 192, 192);
    for (int x = 65; x < 73; ++x) EXPECT_EQ(shot.Pixel(kViewX + x, kViewY + 5), background) << x;
}

TEST_F(MergeScenario, InZoomModeTheOverlayIsNotDrawnAndNothingIsTold) {
    ASSERT_EQ(Run("wait 300\n" + Merge("cel.cs") + "key ctrl+z\nwait 100\nkey shift+right\n" +
                      "wait 50\nclose\n",
                  "--screen 640x480 base.bmp"),
              0);
    std::vector<std::string> told = Captions("Quoril");
    EXPECT_EQ(told, std::vector<std::string>{"764 row=3 column=5"});
    std::vector<std::string> captions = Captions("Mirevo");
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "Marge point - 6,3"), 0);
}

TEST_F(MergeScenario, OpeningAPictureOrTheSlideShowEndsTheMerge) {
    // Both replace the picture and drop the overlay: Shift+Right then moves nothing, and
    // neither the caption nor the companion hears of a point again.
    const std::string slide_show =
        "click " + std::to_string(kFileMenu.title_x) + " " + std::to_string(kMenuBarY) +
        "\nclick " + std::to_string(kFileMenu.left + 30) + " " + std::to_string(RowTop(2, 1) + 9) +
        "\nwait 200\nkey enter\nwait 200\n";
    struct Case {
        const char* what;
        std::string opens;  // events that bring up the Open dialog
    } cases[] = {{"open", "key ctrl+o\nwait 200\n"}, {"slide show", slide_show}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Run("wait 300\n" + Merge("cel.cs") + c.opens + "type base.bmp\nkey enter\n" +
                          "wait 200\nkey shift+right\nwait 50\nscreenshot open.png\nclose\n",
                      "--screen 640x480 base.bmp"),
                  0);
        win::gdi::Surface shot = Shot("open.png");
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(shot.Pixel(kViewX + x, kViewY + y), Band(y)) << x << "," << y;
        EXPECT_EQ(Captions("Quoril"), std::vector<std::string>{"764 row=3 column=5"});
        std::vector<std::string> captions = Captions("Mirevo");
        ASSERT_FALSE(captions.empty());
        EXPECT_EQ(captions.back().find("Marge point"), std::string::npos) << captions.back();
    }
}

TEST_F(MergeScenario, GoldenTheMergeOverlayWithItsCaption) {
    ASSERT_EQ(Run("wait 300\n" + Merge("cel.cs") + "key shift+right\nwait 50\n" +
                      "screenshot golden.png\nclose\n",
                  "--screen 640x480 base.bmp"),
              0);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(Crop(Shot("golden.png"), 0, 0, 330, 140),
                                               "viewer_merge_overlay"));
}

}  // namespace
