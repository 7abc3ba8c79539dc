// Play lists in the whole program: the sample aquarium in mid-play with its cel (a
// golden), the same seed giving the same run, MainWindow's cel timer, and a click in the
// view starting a mouse-driven sequence.
#include <fstream>
#include <sstream>

#include "tests/app/scenario.h"

namespace {

using test::scenario::Scenario;

// The picture's top-left corner on a 400 x 300 screen: the client area, the tool bar
// and the view's margin.
constexpr int kPictureX = 20, kPictureY = 80;

class PlayListScenario : public Scenario {
  protected:
    void CopySample(const std::string& name) {
        std::ifstream in(std::string(MIREVO_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        run_.Write(name, s.str());
    }
    void CopyAquarium() {
        for (const char* name :
             {"AQUARIUM.BCA", "TANK.BMP", "FISH1.BMP", "FISH2.BMP", "FISH3.BMP", "BUBBLE1.CS",
              "BUBBLE2.CS", "BUBBLE3.CS", "WEED1.CS", "WEED2.CS", "WEED3.CS"}) {
            CopySample(name);
        }
    }
    void WriteSolid(const std::string& name, COLORREF c) {
        Write(name, test::pictures::BmpFile(test::pictures::SolidPicture(
                        16, 16, GetRValue(c), GetGValue(c), GetBValue(c))));
    }
    win::gdi::Surface Picture(const std::string& shot, int w = 256, int h = 160) const {
        return Crop(Shot(shot), kPictureX, kPictureY, w, h);
    }
};

TEST_F(PlayListScenario, TheAquariumPlaysAndTheSameSeedPlaysItAgain) {
    CopyAquarium();
    const std::string events =
        "wait 900\nscreenshot a.png\nwait 1300\nscreenshot b.png\nwait 20000\nscreenshot "
        "c.png\nclose\n";
    ASSERT_EQ(Run(events, "--screen 400x300 --seed 3 AQUARIUM.BCA"), 0);
    // The fish has swum on and the weed has swayed.
    win::gdi::Surface a = Picture("a.png"), b = Picture("b.png"), c = Picture("c.png");
    EXPECT_FALSE(SamePixels(Crop(a, 0, 60, 256, 16), Crop(b, 0, 60, 256, 16)));
    EXPECT_FALSE(SamePixels(Crop(a, 36, 96, 24, 48), Crop(b, 36, 96, 24, 48)));
    EXPECT_TRUE(mirevo::testing::MatchesGolden(b, "play_list_aquarium_mid_play"));
    std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_NE(
        std::find(trace.begin(), trace.end(), "caption class=\"Mirevo\" text=\"Bca loading...\""),
        trace.end());
    EXPECT_EQ(trace[trace.size() - 2],
              "caption class=\"Mirevo\" text=\"Mirevista - aquarium.bca\"");

    ASSERT_EQ(Run(events, "--screen 400x300 --seed 3 AQUARIUM.BCA"), 0);
    EXPECT_TRUE(SamePixels(Picture("c.png"), c));
}

TEST_F(PlayListScenario, AClickInTheViewPlaysAMouseDrivenSequence) {
    WriteSolid("red.bmp", RGB(255, 0, 0));
    WriteSolid("green.bmp", RGB(0, 255, 0));
    Write("bg.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(64, 48, 0, 0, 128)));
    run_.Write("click.bca",
               "Bca Data\r\nNOL_SET bg.bmp\r\nTIM_SET mouse 0\r\n"
               "NOL_OFF red.bmp green.bmp NO_LOOP min 1 max 1 100\r\n");
    ASSERT_EQ(Run("wait 1000\nscreenshot before.png\nclick 60 110\nwait 120\nscreenshot "
                  "first.png\nwait 100\nscreenshot second.png\nwait 1000\nscreenshot "
                  "after.png\nclose\n",
                  "--screen 400x300 click.bca"),
              0);
    EXPECT_EQ(Shot("before.png").Pixel(kPictureX + 4, kPictureY + 4), RGB(0, 0, 128));
    EXPECT_EQ(Shot("first.png").Pixel(kPictureX + 4, kPictureY + 4), RGB(255, 0, 0));
    EXPECT_EQ(Shot("second.png").Pixel(kPictureX + 4, kPictureY + 4), RGB(0, 255, 0));
    // The next sequence waits for the next click.
    EXPECT_EQ(Shot("after.png").Pixel(kPictureX + 4, kPictureY + 4), RGB(0, 255, 0));
}

}  // namespace
