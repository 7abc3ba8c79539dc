// KivCustom: the buttons under the mouse, the pieces the mouse passes through, and what
// each kind draws.
#include "tests/common/golden.h"
#include "tests/look/look_fixture.h"

namespace look_test {
namespace {

// Gives each test the registered control class and a 200 x 200 host window, in whose coordinates
// the controls are placed.
class CustomControlTest : public LookTest {
  protected:
    CustomControlTest() {
        // The classes have to be registered before a window can be created from them.
        Register();
        MakeHost(100, 100, 200, 200);
    }
};

TEST_F(CustomControlTest, AButtonPostsItsCommandOnlyWhenReleasedOverIt) {
    // One mouse action, with the text the button must have after it. The text names the bitmap on
    // show, so its suffix tells whether the button looks pressed.
    struct Step {
        enum { kPress, kMove, kRelease } what;
        int dx, dy;  // from the button's centre
        const char* text_after;
    };
    // Commands and lamp go together in this table: the lamp word is 1 in the cases that post a
    // command and 0 in the others. The id 0xFFFF stands for no command, so even a proper click
    // posts nothing there.
    struct Case {
        const char* name;
        WORD id;
        std::vector<Step> steps;
        std::vector<WPARAM> commands;
        WORD lamp;
    } cases[] = {
        {"click",
         102,
         {{Step::kPress, 0, 0, "SI_OPEN_DOWN"}, {Step::kRelease, 0, 0, "SI_OPEN_UP"}},
         {102},
         1},
        {"drag out and release outside",
         102,
         {{Step::kPress, 0, 0, "SI_OPEN_DOWN"},
          {Step::kMove, 40, 0, "SI_OPEN_UP"},
          {Step::kRelease, 40, 0, "SI_OPEN_UP"}},
         {},
         0},
        {"drag out and back in",
         102,
         {{Step::kPress, 0, 0, "SI_OPEN_DOWN"},
          {Step::kMove, 0, 40, "SI_OPEN_UP"},
          {Step::kMove, 2, 2, "SI_OPEN_DOWN"},
          {Step::kRelease, 2, 2, "SI_OPEN_UP"}},
         {102},
         1},
        {"left of the button is outside (unsigned)",
         102,
         {{Step::kPress, 0, 0, "SI_OPEN_DOWN"},
          {Step::kMove, -13, 0, "SI_OPEN_UP"},
          {Step::kRelease, -13, 0, "SI_OPEN_UP"}},
         {},
         0},
        {"no id",
         0xFFFF,
         {{Step::kPress, 0, 0, "SI_OPEN_DOWN"}, {Step::kRelease, 0, 0, "SI_OPEN_UP"}},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND button = MakeControl(kCustomGreenLampButton, "SI_OPEN_UP", 10, 10, 24, 22, c.id);
        POINT at = Centre(button);
        for (const Step& s : c.steps) {
            // The button is 24 x 22, so 40 pixels from its centre is outside. Moving by -13 gives
            // the client position 12 - 13 = -1, which has to count as outside and not as a small
            // coordinate.
            int x = at.x + s.dx, y = at.y + s.dy;
            if (s.what == Step::kPress) session_.Press(0, x, y);
            if (s.what == Step::kMove) session_.MoveMouse(x, y);
            if (s.what == Step::kRelease) session_.Release(0, x, y);
            // Mouse input waits in the queue, so it is handled here, before the text is read.
            session_.RunUntilIdle();
            EXPECT_EQ(Text(button), s.text_after);
        }
        EXPECT_EQ(commands_.Take(), c.commands);
        EXPECT_EQ(GetWindowWord(button, 0), c.lamp);
        // The button captures the mouse while pressed, which is how it sees a release outside
        // itself. The capture must be gone however the drag ended.
        EXPECT_EQ(GetCapture(), 0);
        DestroyWindow(button);
    }
}

TEST_F(CustomControlTest, ADoubleClickOnAButtonPostsOneCommandAndOnAPictureItsId) {
    HWND button = MakeControl(kCustomButton, "SI_HELP_UP", 10, 10, 24, 22, 901);
    HWND picture = MakeControl(kCustomPicture, "KIV_LOGO", 60, 10, 66, 34, 9999);
    // A double click contains two presses, but the button must post its id once.
    session_.DoubleClick(Centre(button).x, Centre(button).y);
    session_.RunUntilIdle();
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{901});
    // A picture ignores a single click; only the double click further down posts its id.
    session_.Click(Centre(picture).x, Centre(picture).y);
    session_.RunUntilIdle();
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{});
    session_.DoubleClick(Centre(picture).x, Centre(picture).y);
    session_.RunUntilIdle();
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{9999});
}

TEST_F(CustomControlTest, DisablingShowsTheGreyBitmapAndTakesNoClicks) {
    HWND button = MakeControl(kCustomButton, "SI_COPY_UP", 10, 10, 24, 22, 201);
    // EnableWindow changes the text suffix to GRAY, and enabling the button again brings back UP.
    EnableWindow(button, FALSE);
    session_.RunUntilIdle();
    EXPECT_EQ(Text(button), "SI_COPY_GRAY");
    session_.Click(Centre(button).x, Centre(button).y);
    session_.RunUntilIdle();
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{});
    // The text is checked again after the click, because a press that got through would have
    // changed the suffix.
    EXPECT_EQ(Text(button), "SI_COPY_GRAY");
    EnableWindow(button, TRUE);
    session_.RunUntilIdle();
    EXPECT_EQ(Text(button), "SI_COPY_UP");
}

// SetStateSuffix replaces what follows the last underscore. With an empty suffix, as in SI_, the
// new one is simply appended; without an underscore the whole text is replaced.
TEST_F(CustomControlTest, TheSuffixIsTheTextAfterTheLastUnderscoreByCharacter) {
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"SI_OPEN_UP", "SI_OPEN_DOWN"},
        {"PLAIN", "DOWN"},                 // no underscore: the suffix is the text
        {"\x83\x5F_UP", "\x83\x5F_DOWN"},  // a trail byte 0x5F is not an underscore
        {"A\x83\x5F", "DOWN"},
        {"SI_", "SI_DOWN"},
    };
    HWND button = MakeControl(kCustomButton, "X", 10, 10, 24, 22);
    for (const Case& c : cases) {
        SetWindowText(button, c.before);
        SetStateSuffix(button, "DOWN");
        EXPECT_EQ(Text(button), c.after) << c.before;
    }
}

TEST_F(CustomControlTest, FramePiecesLetTheMouseThroughToTheWindowUnderneath) {
    // The loop relies on the kinds from kCustomSunkenBox to kCustomCyanStrip being consecutive
    // numbers that are all frame pieces. A kind inserted between them is tested here as well.
    for (int kind = kCustomSunkenBox; kind <= kCustomCyanStrip; ++kind) {
        HWND piece = MakeControl(kind, "", 10, 10, 40, 30);
        POINT at = Centre(piece);
        // WM_NCHITTEST carries screen coordinates, which is why the centre is passed on as Centre
        // returns it. HTTRANSPARENT makes Windows offer the mouse to the window beneath.
        EXPECT_EQ(SendMessage(piece, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), HTTRANSPARENT)
            << kind;
        DestroyWindow(piece);
    }
    for (int kind : {kCustomPicture, kCustomButton, kCustomCyanLampButton}) {
        HWND control = MakeControl(kind, "", 10, 10, 40, 30);
        POINT at = Centre(control);
        EXPECT_EQ(SendMessage(control, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), HTCLIENT) << kind;
        DestroyWindow(control);
    }
}

TEST_F(CustomControlTest, EachKindDrawsItsEdges) {
    // Colours of the top row, left column, right column and bottom row (in the middle).
    struct Case {
        // A side given as kLight, the background colour, has no line there. That lets the left,
        // right, top and bottom pieces be joined into a larger frame without a seam.
        int kind;
        COLORREF top, left, right, bottom, inside;
    } cases[] = {
        {kCustomSunkenBox, kGrey, kGrey, kWhite, kWhite, kLight},
        {kCustomBoxLeft, kGrey, kGrey, kLight, kWhite, kLight},
        {kCustomBoxRight, kGrey, kLight, kWhite, kWhite, kLight},
        {kCustomBoxTop, kGrey, kLight, kLight, kLight, kLight},
        {kCustomBoxBottom, kLight, kLight, kLight, kWhite, kLight},
        {kCustomOutlineLeft, kGrey, kGrey, kBlack, kWhite, kLight},
        {kCustomOutlineRight, kGrey, kBlack, kWhite, kWhite, kLight},
        {kCustomOutlineTop, kGrey, kLight, kLight, kBlack, kLight},
        {kCustomOutlineBottom, kBlack, kLight, kLight, kWhite, kLight},
        {kCustomGreenStrip, kGrey, kGrey, kWhite, kWhite, RGB(0, 255, 0)},
        {kCustomRedStrip, kGrey, kGrey, kWhite, kWhite, RGB(255, 0, 0)},
        {kCustomCyanStrip, kGrey, kGrey, kWhite, kWhite, RGB(0, 255, 255)},
        {19, kLight, kLight, kLight, kLight, kLight},  // beyond the kinds: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        HWND piece = MakeControl(c.kind, "", 10, 10, 40, 40);
        // The piece is 40 x 40, so 20 is the middle of an edge and 39 is the last row or column.
        // Sampling in the middle avoids the corners, where two edge colours meet.
        EXPECT_EQ(ScreenPixel(piece, 20, 0), c.top);
        EXPECT_EQ(ScreenPixel(piece, 0, 20), c.left);
        EXPECT_EQ(ScreenPixel(piece, 39, 20), c.right);
        EXPECT_EQ(ScreenPixel(piece, 20, 39), c.bottom);
        EXPECT_EQ(ScreenPixel(piece, 20, 20), c.inside);
        DestroyWindow(piece);
    }
}

TEST_F(CustomControlTest, OutlinedPiecesInsetTheirBlackLineByHalfALine) {
    // This kind has its black line in the right column, x = 9 of a piece 10 wide. In a height of
    // 192 the line runs from y = 7 to y = 184, leaving 7 rows free at the top (0 to 6) and 7 at
    // the bottom (185 to 191).
    HWND piece = MakeControl(kCustomOutlineLeft, "", 10, 0, 10, 192);
    EXPECT_NE(ScreenPixel(piece, 9, 6), kBlack);
    EXPECT_EQ(ScreenPixel(piece, 9, 7), kBlack);
    EXPECT_EQ(ScreenPixel(piece, 9, 184), kBlack);
    EXPECT_NE(ScreenPixel(piece, 9, 185), kBlack);
}

TEST_F(CustomControlTest, RulesAreTwoPixelsOfGreyAndWhite) {
    // Each rule is created 2 pixels thick, so the two probes across it cover its whole thickness:
    // grey first, then white.
    HWND vertical = MakeControl(kCustomRuleVertical, "", 10, 10, 2, 30);
    HWND horizontal = MakeControl(kCustomRuleHorizontal, "", 30, 10, 40, 2);
    EXPECT_EQ(ScreenPixel(vertical, 0, 15), kGrey);
    EXPECT_EQ(ScreenPixel(vertical, 1, 15), kWhite);
    EXPECT_EQ(ScreenPixel(horizontal, 20, 0), kGrey);
    EXPECT_EQ(ScreenPixel(horizontal, 20, 1), kWhite);
}

TEST_F(CustomControlTest, APictureIsCentredOrCroppedAroundItsMiddle) {
    // KIV_LOGO is 64 x 32; its top-left pixel is white and its bottom-right black.
    struct Case {
        int w, h;
        POINT first;  // where the picture's pixel (0, 0) lands, when it shows
        bool first_shows;
    } cases[] = {
        {66, 34, {1, 1}, true},   // exactly inside the border
        {80, 40, {8, 4}, true},   // centred: (78 - 64) / 2 + 1, (38 - 32) / 2 + 1
        {40, 20, {0, 0}, false},  // cropped: its middle shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        // The name is in lower case here and in capitals elsewhere, so the bitmap must be found
        // regardless of case.
        HWND picture = MakeControl(kCustomPicture, "kiv_logo", 10, 10, c.w, c.h);
        if (c.first_shows) {
            EXPECT_EQ(ScreenPixel(picture, c.first.x, c.first.y), kWhite);
            // The picture's last pixel lies 63 to the right of the first and 31 below it, which
            // shows that the whole 64 x 32 is drawn unscaled.
            EXPECT_EQ(ScreenPixel(picture, c.first.x + 63, c.first.y + 31), kBlack);
            // In the 66 x 34 control the pixel to the left is already the frame, so there is no
            // background to probe. In the 80 x 40 one, x = 7 must still be background.
            if (c.first.x > 1) {
                EXPECT_EQ(ScreenPixel(picture, c.first.x - 1, c.first.y + 5), kLight);
            }
        } else {
            // Cropped to 38 x 18 from the source's (13, 7): the picture fills the border.
            EXPECT_NE(ScreenPixel(picture, 1, 1), kLight);
            // Inside its border a 40 x 20 control shows 38 x 18, so (64 - 38) / 2 = 13 columns and
            // (32 - 18) / 2 = 7 rows are cut from each side.
            EXPECT_NE(ScreenPixel(picture, c.w - 2, c.h - 2), kLight);
        }
        EXPECT_EQ(ScreenPixel(picture, 5, 0), kGrey);  // the sunken frame over it
        EXPECT_EQ(ScreenPixel(picture, c.w - 1, 5), kWhite);
        DestroyWindow(picture);
    }
}

TEST_F(CustomControlTest, AMissingBitmapLeavesTheBackgroundAndTheBevel) {
    // No bitmap has this name, so what is left to see is what the button draws by itself.
    HWND button = MakeControl(kCustomButton, "NO_SUCH_UP", 10, 10, 24, 22);
    EXPECT_EQ(ScreenPixel(button, 12, 11), kLight);
    // From the outside in, the top edge is black and then white. The grey is in column 22, one in
    // from the right edge of a button 24 wide.
    EXPECT_EQ(ScreenPixel(button, 5, 0), kBlack);
    EXPECT_EQ(ScreenPixel(button, 5, 1), kWhite);
    EXPECT_EQ(ScreenPixel(button, 22, 10), kGrey);
}

TEST_F(CustomControlTest, LampsAreBrightWhenOnAndDarkWhenOff) {
    struct Case {
        int kind;
        WORD lamp;
        COLORREF colour;
    } cases[] = {
        {kCustomGreenLampButton, 1, RGB(0, 255, 0)},  {kCustomGreenLampButton, 0, RGB(0, 128, 0)},
        {kCustomRedLampButton, 1, RGB(255, 0, 0)},    {kCustomRedLampButton, 0, RGB(128, 0, 0)},
        {kCustomCyanLampButton, 1, RGB(0, 255, 255)}, {kCustomCyanLampButton, 0, RGB(0, 128, 128)},
    };
    for (const Case& c : cases) {
        // The missing bitmap keeps button artwork out of the picture, so the pixel at 5, 5 shows
        // the lamp alone.
        HWND button = MakeControl(c.kind, "NO_SUCH_UP", 10, 10, 24, 22);
        SetWindowWord(button, 0, c.lamp);
        // SetWindowWord only stores the value and does not repaint, so the button is invalidated
        // and the paint is run before the screen is read.
        InvalidateRect(button, nullptr, TRUE);
        session_.RunUntilIdle();
        EXPECT_EQ(ScreenPixel(button, 5, 5), c.colour) << c.kind << " " << c.lamp;
        DestroyWindow(button);
    }
}

TEST_F(CustomControlTest, IconTextsDrawTheIconOfTheirSlotAndShiftWhenPressed) {
    HICON icon = LoadIcon(Instance, "ICON_1");
    SetControlIcon(3, icon);
    // An index beyond the table must be dropped without a write, and the icon already in slot 3
    // must stay.
    SetControlIcon(100, icon);  // beyond the table: ignored
    EXPECT_EQ(IconTable[3], icon);
    // The window word at offset 2 holds the slot, next to the lamp word at offset 0. The cases
    // cover a pressed text, whose icon moves by one pixel, a prefix in lower case, and slot 4,
    // where no icon was set.
    struct Case {
        const char* text;
        WORD slot;
        int at;  // where the icon's top-left corner lands; 0 for none
    } cases[] = {{"ICON_A_UP", 3, 3}, {"icon_A_DOWN", 3, 4}, {"ICON_A_UP", 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HWND button = MakeControl(kCustomButton, "", 10, 10, 40, 40);
        SetWindowWord(button, 2, c.slot);
        SetWindowText(button, c.text);
        InvalidateRect(button, nullptr, TRUE);
        session_.RunUntilIdle();
        // The icon's picture frame has its left edge 3 pixels in from the icon's corner.
        int at = c.at ? c.at : 3;
        // For ICON_A_UP the corner is at 3, so the black frame edge is at x = 6 and x = 5 is not
        // black. Pressed, the corner is at 4 and the edge moves to 7. For the empty slot the place
        // where the icon would be is probed, and it must not be black.
        EXPECT_EQ(ScreenPixel(button, at + 3, at + 10) == kBlack, c.at != 0);
        // Probing one pixel further left fixes the exact position: an icon drawn one pixel too far
        // left would put its edge here.
        EXPECT_NE(ScreenPixel(button, at + 2, at + 10), kBlack);
        DestroyWindow(button);
    }
}

TEST_F(CustomControlTest, GoldenOfEachKind) {
    int x = 4;
    for (int kind = kCustomSunkenBox; kind <= kCustomCyanStrip; ++kind) {
        // The two rules get a thickness of 2 and the other pieces are 10 x 30. With a step of 13
        // the pieces stay 3 pixels apart, so none covers another in the image.
        MakeControl(kind, "", x, 4, kind == kCustomRuleVertical ? 2 : 10,
                    kind == kCustomRuleHorizontal ? 2 : 30);
        x += 13;
    }
    MakeControl(kCustomPicture, "KIV_LOGO", 4, 40, 66, 34);
    MakeControl(kCustomButton, "SI_OPEN_UP", 80, 46, 24, 22);
    MakeControl(kCustomButton, "SI_OPEN_DOWN", 110, 46, 24, 22);
    MakeControl(kCustomButton, "SI_OPEN_GRAY", 140, 46, 24, 22);
    HWND lamp = MakeControl(kCustomGreenLampButton, "SI_ZOOM_UP", 80, 80, 24, 22);
    // The green lamp is the one switched on, so the image shows one lit lamp beside two dark ones.
    SetWindowWord(lamp, 0, 1);
    MakeControl(kCustomRedLampButton, "SI_ZOOM_DOWN", 110, 80, 24, 22);
    MakeControl(kCustomCyanLampButton, "SI_ZOOM_UP", 140, 80, 24, 22);
    // The lamp word changed after the window was made, so the button is painted again before the
    // image is taken.
    InvalidateRect(lamp, nullptr, TRUE);
    session_.RunUntilIdle();
    RECT r = ClientOnScreen(host_);
    // The compared part is 190 x 106. The lowest buttons end at 80 + 22 = 102, so a control added
    // below or further right needs a larger rectangle and a new golden image.
    r.right = r.left + 190;
    r.bottom = r.top + 106;
    EXPECT_TRUE(mirevo::testing::MatchesGolden(test::ScreenPart(r), "look_custom_controls"));
}

}  // namespace
}  // namespace look_test
