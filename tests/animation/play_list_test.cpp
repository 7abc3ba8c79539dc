// LoadPlayList: every keyword into the tracks and the play-list state, the caption while
// loading, the limits of the tracks, and files that end early or cannot be used.
#include "tests/animation/animation_fixture.h"

namespace animation_test {
namespace {

const std::string kLoading = "Bca loading...";

TEST_F(AnimationTest, FrameBlocksFillTheTrackAndShareFramesOfTheSameName) {
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\n"
                   "NOL_OFF f0.bmp f1.bmp F0.BMP NO_LOOP 3 100\r\n"
                   "NOL_OFF f2.bmp f3.bmp NO_LOOP min 2 max 5 120\r\n"
                   "NOL_OFF f4.bmp f5.bmp DBL LP_LOOP 1 80\r\n"
                   "NOL_MOV f0.bmp f6.bmp LP_LOOP 7 40 mov_clr 10 20 -3 2"),
              0);
    EXPECT_EQ(FrameTrack.last_slot, 8);
    EXPECT_EQ(FrameTrack.last_sequence, 3);
    const short starts[] = {0, 3, 5, 7};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FrameTrack.sequence_start[i], starts[i]);
    const FrameSlot* s = FrameTrack.slots;
    // The third frame and the moving sequence's first share the first frame's bitmap.
    EXPECT_EQ(s[2].bitmap, s[0].bitmap);
    EXPECT_EQ(s[2].shared, 1);
    EXPECT_EQ(s[7].bitmap, s[0].bitmap);
    EXPECT_EQ(s[7].shared, 1);
    EXPECT_EQ(s[0].shared, 0);
    EXPECT_NE(s[1].bitmap, s[0].bitmap);
    EXPECT_STREQ(s[1].name, "f1.bmp");
    struct Fields {
        short sequence, loop, repeats, interval, motion, min_or_x, double_or_y, step_x, step_y;
    };
    const Fields expected[] = {
        {0, 0, 3, 100, 0, 0, 0, 0, 0},   {0, 0, 3, 100, 0, 0, 0, 0, 0},
        {0, 0, 3, 100, 0, 0, 0, 0, 0},   {1, 0, 5, 120, 0, 2, 0, 0, 0},
        {1, 0, 5, 120, 0, 2, 0, 0, 0},   {2, 1, 1, 80, 0, 0, 1, 0, 0},
        {2, 1, 1, 80, 0, 0, 1, 0, 0},    {3, 1, 7, 40, 4, 10, 20, -3, 2},
        {3, 1, 7, 40, 4, 10, 20, -3, 2},
    };
    for (int k = 0; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const Fields& e = expected[k];
        EXPECT_EQ(s[k].sequence, e.sequence);
        EXPECT_EQ(s[k].loop, e.loop);
        EXPECT_EQ(s[k].repeats, e.repeats);
        EXPECT_EQ(s[k].interval, e.interval);
        EXPECT_EQ(s[k].motion, e.motion);
        EXPECT_EQ(s[k].min_or_start_x, e.min_or_x);
        EXPECT_EQ(s[k].double_or_start_y, e.double_or_y);
        EXPECT_EQ(s[k].step_x, e.step_x);
        EXPECT_EQ(s[k].step_y, e.step_y);
    }
    // A shared bitmap is deleted once, by the slot that read it.
    EXPECT_TRUE(NothingLeft());
}

TEST_F(AnimationTest, MotionWordsAndCelBlocks) {
    struct Case {
        const char* word;
        short motion;
    } cases[] = {{"mov", 2}, {"CLR", 3}, {"mov_clr", 4}, {"slide", 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(Load(std::string("NOL_MOV f0.bmp NO_LOOP 2 50 ") + c.word + " 1 2 3 4"), 0);
        EXPECT_EQ(FrameTrack.slots[0].motion, c.motion) << c.word;
        EXPECT_EQ(FrameTrack.slots[0].loop, 0);
    }
    ASSERT_EQ(Load("NOL_OF2 c0.bmp c1.bmp c0.bmp DBL LP_LOOP 90"), 0);
    EXPECT_EQ(CelTrack.last_slot, 2);
    EXPECT_EQ(FrameTrack.last_sequence, -1);
    for (const FrameSlot& cel : CelTrack.slots) {
        if (&cel - CelTrack.slots > 2) break;
        EXPECT_EQ(cel.loop, 1);
        EXPECT_EQ(cel.interval, 90);
        EXPECT_EQ(cel.double_or_start_y, 0);  // DBL means nothing for cels
        EXPECT_EQ(cel.sequence, 0);
    }
    EXPECT_EQ(CelTrack.slots[2].bitmap, CelTrack.slots[0].bitmap);
    EXPECT_TRUE(Playing.cel_timer);
    EXPECT_EQ(TimerInterval(kCelTimer), 90u);
    EXPECT_TRUE(NothingLeft());
}

TEST_F(AnimationTest, TimeSetTakesItsWordsInOrder) {
    struct Case {
        const char* words;
        BOOL mouse;
        short longest, shortest;
    } cases[] = {
        {"TIM_SET 9", FALSE, 9, 0},
        {"TIM_SET max 9", FALSE, 9, 0},
        {"TIM_SET min 3 max 9", FALSE, 9, 3},
        {"TIM_SET mouse 9", TRUE, 9, 0},
        {"TIM_SET mouse no_auto min 1 max 2", TRUE, 2, 1},
        // The picture loads after it keep MouseAdvance.
        {"TIM_SET mouse 9\r\nNOL_SET bg.bmp\r\nNOL_MAG c1.bmp", TRUE, 9, 0},
        // Out of order, "mouse" is the longest pause: not a number, so 0, then raised.
        {"TIM_SET no_auto mouse 9", FALSE, 0, 0},
        {"TIM_SET 2", FALSE, 4, 1},  // one sequence and below 4: raised
        {"TIM_SET no_auto 2", FALSE, 2, 0},
        {"", FALSE, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        ASSERT_EQ(Load(std::string(c.words) + "\r\nNOL_OFF f0.bmp NO_LOOP 1 100"), 0);
        EXPECT_EQ(MouseAdvance, c.mouse);
        EXPECT_FALSE(ProtectMouseAdvance);
        EXPECT_EQ(LongestPause, c.longest);
        EXPECT_EQ(ShortestPause, c.shortest);
        // With MouseAdvance timer 1 waits for a click; otherwise it runs after 200 ms.
        EXPECT_EQ(TimerInterval(kAnimationTimer), c.mouse ? 0u : 200u);
    }
    // Three sequences keep a longest pause below 4.
    ASSERT_EQ(Load("TIM_SET 2\r\nNOL_OFF f0.bmp NO_LOOP 1 100\r\nNOL_OFF f1.bmp NO_LOOP 1 100\r\n"
                   "NOL_OFF f2.bmp NO_LOOP 1 100"),
              0);
    EXPECT_EQ(LongestPause, 2);
}

TEST_F(AnimationTest, NextFilesAndTheBackgroundPictures) {
    DWORD before = GetCurrentTime();
    ASSERT_EQ(Load("NXT_SET other.bca 20\r\nNOL_OFF f0.bmp NO_LOOP 1 100"), 0);
    EXPECT_STREQ(NextFileName, "other.bca");
    EXPECT_FALSE(NextFileErases);
    EXPECT_GE(NextFileDeadline, static_cast<LONG>(before + 10000));
    EXPECT_LE(NextFileDeadline, static_cast<LONG>(GetCurrentTime() + 10000));
    ASSERT_EQ(Load("CHG_SET \"my pic.bmp\" 1"), 0);
    EXPECT_STREQ(NextFileName, "my pic.bmp");
    EXPECT_TRUE(NextFileErases);

    // NOL_SET replaces the picture, NOL_MAG draws onto it at the file's placement; a
    // later NOL_SET empties what was read before it, but the pauses stay.
    WriteSolidAt("spot.cs", 4, 4, kFrameColours[2], 10, 20);
    ASSERT_EQ(Load("TIM_SET no_auto 7\r\nNOL_OFF f0.bmp NO_LOOP 1 100\r\nNXT_SET x.bca 1\r\n"
                   "NOL_SET bg.bmp\r\nNOL_MAG spot.cs"),
              0);
    EXPECT_EQ(CurrentPicture.width_less_one, 63);
    EXPECT_EQ(PicturePixel(10, 20), kFrameColours[2]);
    EXPECT_EQ(PicturePixel(9, 20), kBackground);
    EXPECT_EQ(FrameTrack.last_sequence, -1);
    EXPECT_EQ(NextFileDeadline, -1);
    EXPECT_EQ(LongestPause, 7);
    EXPECT_EQ(ComposeMode, 1);
}

TEST_F(AnimationTest, TheBackgroundIsShownAtShwNowAndBeforeTheFirstBlock) {
    // A spot drawn onto the background after it was shown is in CurrentPicture but not
    // yet on the screen: the view shows the background as it was when last shown.
    WriteSolidAt("spot.cs", 4, 4, kFrameColours[2], 10, 20);
    const COLORREF kUnshown = RGB(192, 192, 192);  // the view's brush
    struct Case {
        const char* words;
        COLORREF view;  // at the spot, right after the load
    } cases[] = {
        {"NOL_SET bg.bmp\r\nNOL_MAG spot.cs", kUnshown},
        {"NOL_SET bg.bmp\r\nSHW_NOW\r\nNOL_MAG spot.cs", kBackground},
        {"NOL_SET bg.bmp\r\nSHW_NOW\r\nNOL_MAG spot.cs\r\nSHW_NOW", kFrameColours[2]},
        {"NOL_SET bg.bmp\r\nNOL_MAG spot.cs\r\nNOL_OF2 c0.bmp NO_LOOP 100", kFrameColours[2]},
        // Shown once, the background is not shown again by a block.
        {"NOL_SET bg.bmp\r\nSHW_NOW\r\nNOL_MAG spot.cs\r\nNOL_OFF f0.bmp NO_LOOP 1 100",
         kBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        StopContinuousDisplay(MainWindow, TRUE);
        DeleteCurrentPicture();
        InvalidateRect(ViewWindow, nullptr, TRUE);
        Desktop().RunUntilIdle();
        ASSERT_EQ(ViewPixel(12, 22), kUnshown);
        ASSERT_EQ(Load(c.words), 0);
        EXPECT_EQ(PicturePixel(12, 22), kFrameColours[2]);
        EXPECT_EQ(ViewPixel(12, 22), c.view);
    }
}

TEST_F(AnimationTest, MaskedPicturesLeaveOutTheKeyColourWithinTheTolerance) {
    // Three columns: the key red 200, red 205 and red 206; placed at (2, 2).
    test::pictures::Picture cel = test::pictures::SolidPicture(3, 1, 200, 0, 0);
    cel.pixels[5] = 205;
    cel.pixels[8] = 206;
    test::pictures::CsLayout at;
    at.x = 2;
    at.y = 2;
    Write("key.cs", test::pictures::CsFile(cel, at));
    struct Case {
        const char* entry;
        COLORREF shown[3];
    } cases[] = {
        {"MSK_MAG key.cs 200 0 0", {kBackground, kBackground, RGB(206, 0, 0)}},
        {"MSK_MAG key.cs range 0 200 0 0", {kBackground, RGB(205, 0, 0), RGB(206, 0, 0)}},
        {"MSK_MAG key.cs range 6 200 0 0", {kBackground, kBackground, kBackground}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        ASSERT_EQ(Load(std::string("NOL_SET bg.bmp\r\n") + c.entry), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(PicturePixel(2 + i, 2), c.shown[i]) << i;
        EXPECT_EQ(MaskedCompose, TRUE);
    }
    EXPECT_EQ(MaskColour.tolerance, 6);
    EXPECT_EQ(MaskColour.red, 200);
    // A masked picture that cannot be read ends the load with the reader's message.
    EXPECT_EQ(Load("NOL_SET bg.bmp\r\nMSK_MAG missing.bmp 1 2 3"), 1);
    EXPECT_EQ(boxes_.Shown().size(), 1u);
}

TEST_F(AnimationTest, DesktopPositionIsReadOnlyForTheDesktop) {
    // In the view the keyword is skipped like any other word, and so are its numbers.
    ASSERT_EQ(Load("DSK_POS 20 40\r\nNOL_OFF f0.bmp NO_LOOP 1 100"), 0);
    EXPECT_EQ(DesktopX, 0);
    EXPECT_EQ(DesktopY, 0);
    EXPECT_EQ(FrameTrack.last_sequence, 0);
    DesktopMode = TRUE;
    struct Case {
        const char* words;
        short x, y, align_x, align_y;
    } cases[] = {
        {"DSK_POS 20 40", 20, 40, 0, 0},
        // Words keep the column and row that were there.
        {"DSK_POS mid bottom", 20, 40, 2, 3},
        {"DSK_POS LEFT top", 20, 40, 1, 1},
        {"DSK_POS right 5", 20, 5, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        ASSERT_EQ(Load(c.words), 0);
        EXPECT_EQ(DesktopX, c.x);
        EXPECT_EQ(DesktopY, c.y);
        EXPECT_EQ(DesktopAlignX, c.align_x);
        EXPECT_EQ(DesktopAlignY, c.align_y);
    }
}

TEST_F(AnimationTest, TheCaptionCountsThePicturesAndIsPutBack) {
    Captions captions;
    WriteSolidAt("spot.cs", 4, 4, kFrameColours[2], 1, 1);
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_MAG spot.cs\r\nNOL_OFF f0.bmp f1.bmp f0.bmp NO_LOOP 1 "
                   "100\r\nNOL_MOV f2.bmp NO_LOOP 1 100 mov 0 0 1 1"),
              0);
    // The NOL_SET picture is not counted; NOL_MAG, each picture read and each NOL_MOV
    // name are; the shared third frame is not read.
    ASSERT_FALSE(captions.seen.empty());
    EXPECT_EQ(captions.seen.front(), kLoading);
    EXPECT_EQ(captions.seen.back(), "Mirevista");
    std::string longest;
    for (const std::string& caption : captions.seen) {
        if (caption.size() > longest.size()) longest = caption;
    }
    EXPECT_EQ(longest, kLoading + ".....");

    // The dots stop where the caption is full.
    std::string many = "NOL_OFF";
    for (int i = 0; i < 99; ++i) many += " f" + std::to_string(i % 8) + ".bmp";
    std::string cels = "NOL_OF2";
    for (int i = 0; i < 20; ++i) cels += " c" + std::to_string(i % 8) + ".bmp";
    for (int i = 0; i < 50; ++i) {
        WriteSolid("m" + std::to_string(i) + ".bmp", 2, 2, kFrameColours[i % 8]);
        many += " m" + std::to_string(i) + ".bmp";
    }
    captions.seen.clear();
    ASSERT_EQ(Load("NOL_OFF f0.bmp NO_LOOP 1 1\r\n" + many + " NO_LOOP 1 1"), 1);  // 150 frames
    for (const std::string& caption : captions.seen) EXPECT_LE(caption.size(), 144u);
    EXPECT_EQ(captions.seen.back(), "Mirevista");
}

TEST_F(AnimationTest, TheTracksHoldAHundredFramesTwentyCelsAndAHundredSequences) {
    auto files = [](const char* stem, int count) {
        std::string list;
        for (int i = 0; i < count; ++i) list += std::string(" ") + stem + ".bmp";
        return list;
    };
    EXPECT_EQ(Load("NOL_OFF" + files("f0", 100) + " NO_LOOP 1 10"), 0);
    EXPECT_EQ(FrameTrack.last_slot, 99);
    EXPECT_EQ(Load("NOL_OFF" + files("f0", 101) + " NO_LOOP 1 10"), 1);
    EXPECT_EQ(Load("NOL_OF2" + files("c0", 20) + " NO_LOOP 10"), 0);
    EXPECT_EQ(CelTrack.last_slot, 19);
    EXPECT_EQ(Load("NOL_OF2" + files("c0", 21) + " NO_LOOP 10"), 1);
    std::string blocks;
    for (int i = 0; i < 100; ++i) blocks += "NOL_OFF f1.bmp NO_LOOP 1 10\r\n";
    EXPECT_EQ(Load(blocks), 0);
    EXPECT_EQ(FrameTrack.last_sequence, 99);
    EXPECT_EQ(Load(blocks + "NOL_MOV f2.bmp NO_LOOP 1 10 mov 0 0 1 1"), 1);
    EXPECT_FALSE(Playing.timer);
    // Ten thousand frames end at the 101st without reading the rest.
    EXPECT_EQ(Load("NOL_OFF" + files("f0", 10000) + " NO_LOOP 1 10"), 1);
    EXPECT_TRUE(NothingLeft());
}

TEST_F(AnimationTest, EmptyBlocksAreSkippedAndLongNamesRefused) {
    ASSERT_EQ(
        Load("NOL_OFF NO_LOOP 1 10\r\nNOL_OFF DBL LP_LOOP 1 10\r\nNOL_MOV LP_LOOP 1 10 mov 0 0 "
             "1 1\r\nNOL_OFF f1.bmp NO_LOOP 2 30"),
        0);
    EXPECT_EQ(FrameTrack.last_sequence, 0);
    EXPECT_EQ(FrameTrack.slots[0].repeats, 2);
    EXPECT_EQ(FrameTrack.slots[0].interval, 30);
    ASSERT_EQ(Load("NOL_OF2 LP_LOOP 10"), 0);
    EXPECT_EQ(CelTrack.last_slot, -1);
    EXPECT_FALSE(Playing.cel_timer);

    // 13 characters fit the name; a 14th would make two names that start alike one.
    WriteSolid("abcdefghi.bmp", 4, 4, kFrameColours[0]);
    WriteSolid("abcdefghij.bmp", 4, 4, kFrameColours[1]);
    EXPECT_EQ(Load("NOL_OFF abcdefghi.bmp NO_LOOP 1 10"), 0);
    EXPECT_EQ(Load("NOL_OFF abcdefghij.bmp NO_LOOP 1 10"), 1);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(AnimationTest, AFileThatEndsEarlyOrCannotBeUsedEndsTheLoad) {
    // A running presentation goes on when the file has no "Bca Data" line or is missing.
    ASSERT_EQ(Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp f1.bmp NO_LOOP 1 100"), 0);
    WriteText("none.bca", "NOL_OFF f0.bmp NO_LOOP 1 100\r\nBca Dat\r\n");
    std::string long_line(2 << 20, 'x');
    WriteText("long.bca", long_line);
    WriteText("binary.bca", std::string("\0\xff\x82\r\x1a\n\0Bca Data\0", 16));
    for (const char* name : {"none.bca", "missing.bca", "long.bca", "binary.bca"}) {
        EXPECT_EQ(LoadPlayList(MainWindow, "d:\\", name), 1) << name;
        EXPECT_EQ(FrameTrack.last_slot, 1) << name;
        EXPECT_EQ(TimerInterval(kAnimationTimer), 200u) << name;
    }
    EXPECT_TRUE(boxes_.Shown().empty());

    // After the fresh start: the caption back, no timer, what was read stays.
    struct Case {
        const char* words;
        size_t boxes;  // the reader's message for a picture that cannot be read
    } cases[] = {
        {"NOL_OFF f0.bmp", 0},
        {"NOL_OFF f0.bmp NO_LOOP", 0},
        {"NOL_OFF f0.bmp NO_LOOP min 2 max 3", 0},
        {"NOL_OFF f0.bmp DBL", 0},
        {"NOL_MOV f0.bmp NO_LOOP 1 10 mov 0 0 1", 0},
        {"NOL_OF2 c0.bmp LP_LOOP", 0},
        {"TIM_SET", 0},
        {"TIM_SET mouse min 2", 0},
        {"NXT_SET other.bca", 0},
        {"NOL_SET", 0},
        {"MSK_MAG f0.bmp range 3 1 2", 0},
        {"NOL_OFF f0.bmp missing.bmp NO_LOOP 1 10", 1},
        {"NOL_SET missing.bmp", 1},
        {"NOL_MAG missing.bmp", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        boxes_.Clear();
        SetWindowText(MainWindow, "Mirevista - t.bca");
        EXPECT_EQ(Load(std::string("TIM_SET mouse 3\r\nNOL_OFF f2.bmp NO_LOOP 1 10\r\n") + c.words),
                  1);
        char caption[64];
        GetWindowText(MainWindow, caption, sizeof caption);
        EXPECT_STREQ(caption, "Mirevista - t.bca");
        EXPECT_EQ(boxes_.Shown().size(), c.boxes);
        EXPECT_EQ(TimerInterval(kAnimationTimer), 0u);
        EXPECT_FALSE(Playing.cel_timer);
        EXPECT_GE(FrameTrack.last_sequence, 0);
        EXPECT_FALSE(ProtectMouseAdvance);
    }
    // Words that are not numbers count as 0; words that are not keywords are skipped.
    ASSERT_EQ(Load("hello NOL_OFF f0.bmp NO_LOOP many often\r\n42 \"\x82\xa0\""), 0);
    EXPECT_EQ(FrameTrack.slots[0].repeats, 0);
    EXPECT_EQ(FrameTrack.slots[0].interval, 0);
    EXPECT_TRUE(NothingLeft());
}

}  // namespace
}  // namespace animation_test
