// The engine on the virtual clock: which frame is up at which time, for the loop modes,
// passes, pairs, motion, cels, pauses, clicks, the next file and the display modes.
#include <set>

#include "tests/animation/animation_fixture.h"

namespace animation_test {
namespace {

using Frames = std::vector<int>;
constexpr int B = kShowsBackground;

// Samples every 100 ms from the middle of the first frame's interval: the first tick
// comes 200 ms after loading, the later ones every 100 ms.
TEST_F(AnimationTest, FramesFollowTheLoopModeAndThePasses) {
    struct Case {
        const char* block;
        Frames shown;
    } cases[] = {
        // One pass, then the pause (at least 501 ms) keeps the last frame up.
        {"NOL_OFF f0.bmp f1.bmp f2.bmp NO_LOOP min 1 max 1 100", {0, 1, 2, 2, 2, 2}},
        {"NOL_OFF f0.bmp f1.bmp f2.bmp NO_LOOP min 2 max 2 100", {0, 1, 2, 0, 1, 2, 2, 2, 2}},
        {"NOL_OFF f0.bmp f1.bmp f2.bmp LP_LOOP min 1 max 1 100", {0, 1, 2, 1, 0, 0, 0, 0}},
        {"NOL_OFF f0.bmp f1.bmp f2.bmp LP_LOOP min 2 max 2 100",
         {0, 1, 2, 1, 0, 0, 1, 2, 1, 0, 0, 0, 0}},
        // A count drawn as 0 or 1 plays one pass.
        {"NOL_OFF f0.bmp f1.bmp NO_LOOP 0 100", {0, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        ASSERT_EQ(Load(std::string("NOL_SET bg.bmp\r\n") + c.block), 0);
        EXPECT_EQ(Samples(static_cast<int>(c.shown.size()), 250, 100), c.shown);
    }
}

TEST_F(AnimationTest, DoubleDrawsPairsEachAtItsOwnPlace) {
    WriteSolidAt("p1.cs", 16, 16, kFrameColours[1], 20, 0);
    WriteSolidAt("p3.cs", 16, 16, kFrameColours[3], 20, 0);
    WriteSolidAt("p4.cs", 16, 16, kFrameColours[4], 20, 0);
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp p1.cs f2.bmp p3.cs DBL NO_LOOP min 1 max 1 "
                   "100"),
              0);
    Run(250);
    EXPECT_EQ(FrameOf(ViewPixel(4, 4)), 0);
    EXPECT_EQ(FrameOf(ViewPixel(24, 4)), 1);
    Run(100);
    EXPECT_EQ(FrameOf(ViewPixel(4, 4)), 2);
    EXPECT_EQ(FrameOf(ViewPixel(24, 4)), 3);

    // An odd count: the last frame is drawn alone, not with a slot of another sequence.
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp p1.cs f2.bmp DBL NO_LOOP min 1 max 1 100\r\n"
                   "TIM_SET no_auto 100"),
              0);
    Run(250);
    EXPECT_EQ(FrameOf(ViewPixel(24, 4)), 1);
    Run(100);
    EXPECT_EQ(FrameOf(ViewPixel(4, 4)), 2);
    EXPECT_EQ(FrameOf(ViewPixel(24, 4)), 1);
}

TEST_F(AnimationTest, MovWipesTheOldPlaceAndClrLeavesATrailUntilTheEnd) {
    const char* moving = "NOL_SET bg.bmp\r\nNOL_MOV f0.bmp f1.bmp f2.bmp f3.bmp NO_LOOP 1 100 ";
    // mov: frame k at x = 4k; the strip it left shows the background again.
    ASSERT_EQ(Load(std::string(moving) + "mov 0 10 4 0"), 0);
    Run(250);
    EXPECT_EQ(FrameOf(ViewPixel(1, 12)), 0);
    Run(100);
    EXPECT_EQ(FrameOf(ViewPixel(1, 12)), B);
    EXPECT_EQ(FrameOf(ViewPixel(4, 12)), 1);
    EXPECT_EQ(FrameOf(ViewPixel(19, 12)), 1);
    EXPECT_EQ(FrameOf(ViewPixel(20, 12)), B);
    EXPECT_EQ(FrameOf(ViewPixel(4, 9)), B);
    Run(200);
    EXPECT_EQ(FrameOf(ViewPixel(11, 12)), B);
    EXPECT_EQ(FrameOf(ViewPixel(12, 12)), 3);
    EXPECT_EQ(FrameOf(ViewPixel(27, 12)), 3);
    EXPECT_EQ(PicturePixel(11, 12), kBackground);  // wiped in CurrentPicture too
    // The sprite stays where it ended.
    Run(300);
    EXPECT_EQ(FrameOf(ViewPixel(12, 12)), 3);
    // The next run copies the picture anew, with the sprite where it ended.
    Run(2500);
    ASSERT_NE(Playing.background, 0);
    EXPECT_EQ(PixelOf(Playing.background, 20, 12), kFrameColours[3]);

    // clr: every frame stays behind until the sequence finishes; the tick of the last
    // frame puts the background back.
    ASSERT_EQ(Load(std::string(moving) + "clr 0 10 4 0"), 0);
    Run(450);
    EXPECT_EQ(FrameOf(ViewPixel(1, 12)), 0);
    EXPECT_EQ(FrameOf(ViewPixel(5, 12)), 1);
    EXPECT_EQ(FrameOf(ViewPixel(23, 12)), 2);
    EXPECT_EQ(FrameOf(ViewPixel(24, 12)), B);
    Run(100);
    for (int x : {1, 5, 9, 27}) EXPECT_EQ(FrameOf(ViewPixel(x, 12)), B) << x;
    EXPECT_EQ(PicturePixel(27, 12), kBackground);
    EXPECT_TRUE(NothingLeft());
}

TEST_F(AnimationTest, CelsCycleOnTheirOwnTimerInBothLoopModes) {
    struct Case {
        const char* block;
        Frames shown;
    } cases[] = {
        {"NOL_OF2 c0.bmp c1.bmp c2.bmp LP_LOOP 100", {0, 1, 2, 1, 0, 1, 2, 1}},
        {"NOL_OF2 c0.bmp c1.bmp c2.bmp NO_LOOP 100", {0, 1, 2, 0, 1, 2, 0}},
        {"NOL_OF2 c0.bmp c1.bmp c2.bmp DBL NO_LOOP 100", {0, 1, 2, 0, 1, 2, 0}},
        {"NOL_OF2 c5.bmp LP_LOOP 100", {5, 5, 5}},
        // Only the last cel block counts.
        {"NOL_OF2 c5.bmp LP_LOOP 100\r\nNOL_OF2 c3.bmp c4.bmp NO_LOOP 100", {3, 4, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        ASSERT_EQ(Load(std::string("NOL_SET bg.bmp\r\n") + c.block), 0);
        EXPECT_EQ(Samples(static_cast<int>(c.shown.size()), 150, 100, 2, 2), c.shown);
    }
    EXPECT_TRUE(NothingLeft());
}

TEST_F(AnimationTest, ThePauseIsDrawnFromTheShortestToTheLongest) {
    struct Case {
        const char* time_set;  // with one sequence of two frames
        std::set<int> pauses;  // in units of 500 ms
        short longest, shortest;
    } cases[] = {
        {"", {1, 2, 3, 4}, 4, 1},  // few sequences: raised to 4 and 1
        {"TIM_SET 6", {0, 1, 2, 3, 4, 5, 6}, 6, 0},
        {"TIM_SET min 2 max 3", {1, 2, 3, 4}, 4, 1},  // below 4: both raised
        {"TIM_SET no_auto min 2 max 3", {2, 3}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time_set);
        ASSERT_EQ(Load(std::string("NOL_SET bg.bmp\r\n") + c.time_set +
                       "\r\nNOL_OFF f0.bmp f1.bmp NO_LOOP min 1 max 1 100"),
                  0);
        EXPECT_EQ(LongestPause, c.longest);
        EXPECT_EQ(ShortestPause, c.shortest);
        // Timer 1 runs at the frame interval (100), and between the runs at the pause. A
        // pause of 0 units (1 ms) is over before the clock moves on: it shows as a new
        // run's timer set 100 ms and a few after the last one.
        std::set<int> pauses;
        UINT last = TimerInterval(kAnimationTimer);
        std::uint64_t last_start = TimerStart(kAnimationTimer);
        for (int t = 0; t < 80000; ++t) {
            Run(1);
            UINT now = TimerInterval(kAnimationTimer);
            std::uint64_t start = TimerStart(kAnimationTimer);
            if (now != 100 && now != last) {
                EXPECT_EQ((now - 1) % 500, 0u) << now;
                pauses.insert((now - 1) / 500);
            } else if (now == 100 && last == 100 && start != last_start) {
                EXPECT_LT(start - last_start, 110u);
                pauses.insert(0);
            }
            last = now;
            last_start = start;
        }
        EXPECT_EQ(pauses, c.pauses);
    }
}

TEST_F(AnimationTest, ALongestPauseBeyondSixteenBitsOfMillisecondsIsClamped) {
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nTIM_SET no_auto min 1000 1000\r\n"
                   "NOL_OFF f0.bmp f1.bmp NO_LOOP min 1 max 1 100"),
              0);
    std::vector<Change> changes = Changes(70000);
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ(changes[1].frame, 1);
    EXPECT_EQ(changes[2].frame, 0);
    // 131 units and 1 ms: the most that fits.
    std::uint64_t pause = changes[2].at - changes[1].at;
    EXPECT_GE(pause, 65501u);
    EXPECT_LT(pause, 65520u);
}

TEST_F(AnimationTest, WithMouseAdvanceEachClickPlaysOneSequence) {
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nTIM_SET mouse 0\r\n"
                   "NOL_OFF f0.bmp f1.bmp f2.bmp NO_LOOP min 1 max 1 100"),
              0);
    EXPECT_TRUE(MouseAdvance);
    EXPECT_EQ(Samples(3, 300, 500), (Frames{B, B, B}));  // nothing before a click
    POINT in_view{30, 30};
    ClientToScreen(ViewWindow, &in_view);
    Desktop().Click(in_view.x, in_view.y);
    EXPECT_EQ(Samples(6, 100, 100), (Frames{0, 1, 2, 2, 2, 2}));
    Run(3000);
    EXPECT_EQ(FrameOf(ViewPixel(4, 4)), 2);
    // A click anywhere, outside the view too, reaches the hook.
    Desktop().Click(380, 280);
    EXPECT_EQ(Samples(3, 100, 100), (Frames{0, 1, 2}));
    // A picture load keeps neither MouseAdvance nor the hook.
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "bg.bmp"), 0);
    RepaintView(ViewWindow);
    EXPECT_FALSE(MouseAdvance);
    Desktop().Click(380, 280);
    EXPECT_EQ(Samples(2, 100, 100), (Frames{B, B}));
}

TEST_F(AnimationTest, AutoModeStandsStillAndNormalModeGoesOnWhereItStopped) {
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp f1.bmp f2.bmp f3.bmp NO_LOOP min 1 max 1 "
                   "100\r\nNOL_OF2 c5.bmp c6.bmp NO_LOOP 100"),
              0);
    Run(350);
    EXPECT_EQ(PicturePixel(4, 4), kFrameColours[1]);
    COLORREF cel = PicturePixel(2, 2);
    DisplayMode = 0;
    Run(1000);
    EXPECT_EQ(PicturePixel(4, 4), kFrameColours[1]);
    EXPECT_EQ(PicturePixel(2, 2), cel);
    DisplayMode = 1;
    Run(100);
    EXPECT_EQ(PicturePixel(8, 8), kFrameColours[2]);
    EXPECT_NE(PicturePixel(2, 2), cel);
}

TEST_F(AnimationTest, ZoomModeDrawsAtTwiceTheSize) {
    DisplayMode = 2;
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp f1.bmp NO_LOOP min 1 max 1 100"), 0);
    Run(250);
    EXPECT_EQ(FrameOf(ViewPixel(31, 31)), 0);
    EXPECT_EQ(FrameOf(ViewPixel(32, 32)), B);
    Run(100);
    EXPECT_EQ(FrameOf(ViewPixel(0, 0)), 1);
    EXPECT_EQ(FrameOf(ViewPixel(31, 0)), 1);
    EXPECT_EQ(FrameOf(ViewPixel(33, 0)), B);

    // A "clr" trail at twice the size, and the whole background put back at twice the
    // size when the sequence ends.
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_MOV f0.bmp f1.bmp f2.bmp f3.bmp NO_LOOP 1 100 clr 20 10 "
                   "4 0"),
              0);
    Run(450);
    EXPECT_EQ(FrameOf(ViewPixel(41, 24)), 0);
    EXPECT_EQ(FrameOf(ViewPixel(87, 24)), 2);
    EXPECT_EQ(FrameOf(ViewPixel(89, 24)), B);
    Run(100);
    for (int x : {41, 87, 95}) EXPECT_EQ(FrameOf(ViewPixel(x, 24)), B) << x;
}

TEST_F(AnimationTest, TheNextFileReplacesThePlayListAfterItsTime) {
    // Pauses of 1 ms: the ticks go on every 100 ms, the last frame is up for 1 ms only.
    Load("TIM_SET no_auto 0\r\nNOL_OFF f4.bmp f5.bmp f6.bmp NO_LOOP min 1 max 1 100", "two.bca");
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNXT_SET two.bca 20\r\nTIM_SET no_auto 0\r\n"
                   "NOL_OFF f0.bmp f1.bmp f2.bmp NO_LOOP min 1 max 1 100"),
              0);
    std::set<int> before, after;
    for (int frame : Samples(300, 230, 30)) before.insert(frame);
    Run(1500);
    for (int frame : Samples(30, 0, 30)) after.insert(frame);
    EXPECT_TRUE(before.count(0) && before.count(1)) << ::testing::PrintToString(before);
    EXPECT_FALSE(before.count(4) || before.count(5));
    EXPECT_TRUE(after.count(4) && after.count(5)) << ::testing::PrintToString(after);
    EXPECT_FALSE(after.count(0) || after.count(1));
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(AnimationTest, ChgSetErasesTheViewForTheNextFileAndNxtSetPaintsOverIt) {
    WriteSolid("small.bmp", 8, 8, kFrameColours[5]);
    for (const char* keyword : {"NXT_SET", "CHG_SET"}) {
        SCOPED_TRACE(keyword);
        ASSERT_EQ(Load(std::string("NOL_SET bg.bmp\r\n") + keyword +
                       " small.bmp 2\r\nTIM_SET no_auto 0\r\n"
                       "NOL_OFF f0.bmp NO_LOOP min 1 max 1 100"),
                  0);
        EXPECT_EQ(FrameOf(ViewPixel(20, 20)), B);
        Run(2000);
        EXPECT_EQ(FrameOf(ViewPixel(4, 4)), 5);
        // Beside the smaller picture the old one stays, unless the view was erased.
        bool erased = std::string(keyword) == "CHG_SET";
        EXPECT_EQ(ViewPixel(20, 20), erased ? RGB(192, 192, 192) : kBackground);
    }
}

TEST_F(AnimationTest, TheNextFileIsOpenedOnlyAtATickOfTheSequences) {
    WriteSolid("small.bmp", 8, 8, kFrameColours[5]);
    auto picture_width = [] { return CurrentPicture.width_less_one + 1; };
    // Without sequences no tick comes: the time passes and nothing opens.
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNXT_SET small.bmp 1"), 0);
    Run(3000);
    EXPECT_EQ(picture_width(), 64);
    // Waiting for clicks, the first tick after the time is the one a click starts.
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNXT_SET small.bmp 1\r\nTIM_SET mouse 0\r\n"
                   "NOL_OFF f0.bmp NO_LOOP 1 100"),
              0);
    Run(3000);
    EXPECT_EQ(picture_width(), 64);
    POINT in_view{30, 30};
    ClientToScreen(ViewWindow, &in_view);
    Desktop().Click(in_view.x, in_view.y);
    Run(200);
    EXPECT_EQ(picture_width(), 8);
    EXPECT_EQ(PicturePixel(0, 0), kFrameColours[5]);
}

TEST_F(AnimationTest, ANextFileThatCannotBeLoadedIsTriedOnce) {
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nCHG_SET missing.bmp 2\r\nTIM_SET no_auto 0\r\n"
                   "NOL_OFF f0.bmp f1.bmp f2.bmp NO_LOOP min 1 max 1 100"),
              0);
    Run(5000);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(NextFileDeadline, -1);
    // The play list goes on.
    std::set<int> shown;
    for (int frame : Samples(10, 0, 30)) shown.insert(frame);
    EXPECT_TRUE(shown.count(0) && shown.count(1)) << ::testing::PrintToString(shown);
}

TEST_F(AnimationTest, TimersThatCannotBeHadAskThenSayTheAnimationStopped) {
    // Retry once, then give up: message 5 twice, then 27; the load still succeeds.
    win::user::FailTimers(-1);
    boxes_.Answer({IDRETRY, IDCANCEL});
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp f1.bmp NO_LOOP 1 100\r\n"
                   "NOL_OF2 c0.bmp LP_LOOP 100"),
              0);
    std::vector<std::string> texts;
    for (const test::ShownBox& box : boxes_.Shown()) texts.push_back(box.text);
    std::string five = test::MessageBoxes::Message(5), stopped = test::MessageBoxes::Message(27);
    EXPECT_EQ(texts, (std::vector<std::string>{five, five, stopped, stopped}));
    ASSERT_EQ(boxes_.Shown().size(), 4u);
    EXPECT_EQ(boxes_.Shown()[0].style, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(boxes_.Shown()[0].beeps_before, 1);
    EXPECT_EQ(boxes_.Shown()[2].style, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(boxes_.Shown()[2].beeps_before, 0);
    win::user::FailTimers(0);
    EXPECT_EQ(Samples(2, 300, 300), (Frames{B, B}));  // standing still

    // One failure and Retry: the animation runs.
    boxes_.Clear();
    win::user::FailTimers(1);
    boxes_.Answer({IDRETRY});
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp f1.bmp NO_LOOP min 1 max 1 100"), 0);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(boxes_.Shown()[0].text, five);
    EXPECT_EQ(Samples(2, 250, 100), (Frames{0, 1}));
}

TEST_F(AnimationTest, RandomChoiceNeverRepeatsTheCurrentSequenceAndPassesStayInRange) {
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp NO_LOOP min 2 max 5 100\r\n"
                   "NOL_OFF f1.bmp NO_LOOP 3 100\r\nNOL_OFF f2.bmp NO_LOOP 3 100"),
              0);
    StopAnimationTimer(MainWindow);
    std::set<int> chosen, passes_first, passes_second;
    for (int i = 0; i < 300; ++i) {
        short before = Playing.sequence;
        ChooseNextSequence();
        EXPECT_NE(Playing.sequence, before);
        chosen.insert(Playing.sequence);
        StartSequence();
        if (Playing.sequence == 0) passes_first.insert(Playing.passes_left);
        if (Playing.sequence == 1) passes_second.insert(Playing.passes_left);
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(passes_first, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(passes_second, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(AnimationTest, KeepAnimationLetsOnePictureLoadLeaveThePlayListRunning) {
    WriteSolidAt("spot.cs", 4, 4, kFrameColours[6], 40, 30);
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp f1.bmp NO_LOOP min 1 max 1 100"), 0);
    KeepAnimation = TRUE;
    ComposeMode = 1;
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "spot.cs"), 0);
    EXPECT_FALSE(KeepAnimation);
    EXPECT_EQ(PicturePixel(40, 30), kFrameColours[6]);
    EXPECT_EQ(Samples(2, 250, 100), (Frames{0, 1}));
    // The next load without it ends the play list.
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "spot.cs"), 0);
    EXPECT_EQ(Playing.sequence, -1);
    EXPECT_EQ(TimerInterval(kAnimationTimer), 0u);
}

TEST_F(AnimationTest, AStopEndsEverythingAndDeletesWhatTheTracksOwn) {
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNXT_SET two.bca 20\r\n"
                   "NOL_MOV f0.bmp f1.bmp f0.bmp NO_LOOP 2 100 mov 0 0 1 1\r\n"
                   "NOL_OF2 c0.bmp c0.bmp LP_LOOP 50"),
              0);
    Run(260);
    EXPECT_NE(Playing.background, 0);
    EXPECT_NE(Playing.timer, 0u);
    EXPECT_TRUE(Playing.cel_timer);
    StopContinuousDisplay(MainWindow, FALSE);
    EXPECT_EQ(Playing.sequence, -1);
    EXPECT_EQ(Playing.timer, 0u);
    EXPECT_FALSE(Playing.cel_timer);
    EXPECT_EQ(Playing.background, 0);
    EXPECT_EQ(FrameTrack.last_slot, -1);
    EXPECT_EQ(CelTrack.last_slot, -1);
    EXPECT_EQ(NextFileDeadline, -1);
    EXPECT_STREQ(NextFileName, "\x82\xc8\x82\xb5");
    for (const FrameSlot& slot : FrameTrack.slots) EXPECT_EQ(slot.bitmap, 0);
    COLORREF at_stop = ViewPixel(4, 4);
    Run(1000);
    EXPECT_EQ(ViewPixel(4, 4), at_stop);
    EXPECT_TRUE(NothingLeft());
}

}  // namespace
}  // namespace animation_test
