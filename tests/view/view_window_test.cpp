// ViewWindow in a plain parent: scroll ranges, scrolling by bar codes and keys, painting
// in the three modes, the fitting of MainWindow, and the click a script waits for.
#include "tests/view/view_fixture.h"

namespace view_test {
namespace {

// The colour the tests expect where no picture is drawn: past the picture's right and lower edges,
// and in a view that has no picture to show.
constexpr COLORREF kLight = RGB(192, 192, 192);

TEST_F(ViewTest, ScrollMaximaAreTheDisplaySizeLessTheClientLessOne) {
    MakeView(600, 400, true);
    Show(640, 480);
    SetExtents(640, 480);
    EXPECT_EQ(View.client_width, 600);
    EXPECT_EQ(View.client_height, 400);
    // The extent is stored as the size less one, so the maximum is 639 - 600 = 39 across and 479 -
    // 400 = 79 down.
    EXPECT_EQ(View.x_maximum, 39);
    EXPECT_EQ(View.y_maximum, 79);
    EXPECT_EQ(Range(SB_HORZ), 39);
    EXPECT_EQ(Range(SB_VERT), 79);

    // A larger client lowers the position to the new maximum; a range of 0 hides the bar.
    View.y_position = 70;
    // The new client size is taken from lParam, so the height of 420 gives 479 - 420 = 59, which
    // is below the position of 70.
    Send(WM_SIZE, 0, MAKELPARAM(600, 420));
    EXPECT_EQ(View.y_maximum, 59);
    EXPECT_EQ(View.y_position, 59);
    EXPECT_EQ(GetScrollPos(ViewWindow, SB_VERT), 59);
    // A real resize this time, to a client larger than the picture both ways. 639 - 700 is
    // negative, and the range has to stop at 0.
    MoveWindow(ViewWindow, 0, 0, 700, 500, TRUE);
    session_.RunUntilIdle();
    EXPECT_EQ(Range(SB_HORZ), 0);
    EXPECT_EQ(Range(SB_VERT), 0);
    // A range of 0 could still leave an empty bar on the window, so the style bits are checked as
    // well.
    EXPECT_EQ(GetWindowLong(ViewWindow, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
}

TEST_F(ViewTest, ZoomStepsByTwoAndKeepsPositionsEven) {
    MakeView(600, 400, true);
    DisplayMode = 2;
    Show(640, 480);
    // The caller passes sizes already doubled for the zoom: 2 * 640 and 2 * 480. The maxima follow
    // as 1279 - 600 = 679 and 959 - 400 = 559. Both are odd, so the furthest even position across
    // is 678.
    SetExtents(1280, 960);
    EXPECT_EQ(View.x_extent, 1279);
    EXPECT_EQ(View.y_extent, 959);
    EXPECT_EQ(View.x_maximum, 679);
    EXPECT_EQ(View.y_maximum, 559);
    Send(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(View.y_position, 2);
    // An odd thumb position is rounded down, 7 to 6, so that the view starts on a whole doubled
    // pixel.
    Send(WM_HSCROLL, SB_THUMBTRACK, 7);
    EXPECT_EQ(View.x_position, 6);
    // SB_BOTTOM and SB_RIGHT have the same value, so this code means the far right on the
    // horizontal bar.
    Send(WM_HSCROLL, SB_BOTTOM);
    EXPECT_EQ(View.x_position, 678);
    Send(WM_HSCROLL, SB_LINERIGHT);  // 680 would pass the maximum
    EXPECT_EQ(View.x_position, 678);
}

TEST_F(ViewTest, BarCodesMoveAsTheirTableSays) {
    // Client 601 x 300 over 1200 x 1000: maxima 598 and 699.
    MakeView(601, 300, true);
    Show(1200, 1000);
    SetExtents(1200, 1000);
    ASSERT_EQ(View.x_maximum, 598);
    ASSERT_EQ(View.y_maximum, 699);
    // A vertical page is the client height less one: 400 - 299 = 101, and 650 + 299 stops at 699.
    // Across, a page left takes 151 (300 to 149) and a page right adds 150, so both figures are
    // fixed here. Dragging counts through SB_THUMBTRACK, while SB_THUMBPOSITION moves nothing. A
    // thumb position past the maximum (800) is ignored, not lowered to 699.
    struct Case {
        UINT message;
        WPARAM code;
        LPARAM thumb;
        short from;
        short to;
    } cases[] = {
        {WM_VSCROLL, SB_PAGEUP, 0, 10, 0},       {WM_VSCROLL, SB_PAGEUP, 0, 0, 0},
        {WM_VSCROLL, SB_PAGEUP, 0, 400, 101},    {WM_VSCROLL, SB_PAGEDOWN, 0, 0, 299},
        {WM_VSCROLL, SB_PAGEDOWN, 0, 650, 699},  {WM_HSCROLL, SB_PAGELEFT, 0, 300, 149},
        {WM_HSCROLL, SB_PAGELEFT, 0, 100, 0},    {WM_HSCROLL, SB_PAGERIGHT, 0, 0, 150},
        {WM_HSCROLL, SB_PAGERIGHT, 0, 590, 598}, {WM_VSCROLL, SB_LINEUP, 0, 0, 0},
        {WM_VSCROLL, SB_LINEDOWN, 0, 699, 699},  {WM_VSCROLL, SB_THUMBPOSITION, 50, 10, 10},
        {WM_VSCROLL, SB_THUMBTRACK, 50, 10, 50}, {WM_VSCROLL, SB_THUMBTRACK, 800, 10, 10},
        {WM_VSCROLL, SB_TOP, 0, 20, 0},          {WM_VSCROLL, SB_BOTTOM, 0, 20, 699},
        {WM_HSCROLL, SB_RIGHT, 0, 20, 598},      {WM_HSCROLL, SB_ENDSCROLL, 0, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.message == WM_VSCROLL ? "V" : "H") << " code "
                                        << c.code << " from " << c.from);
        bool vertical = c.message == WM_VSCROLL;
        // A reference, so that one body of the loop can plant and read either position.
        short& position = vertical ? View.y_position : View.x_position;
        position = c.from;
        // The bar gets the starting position too. For a code that moves nothing it could otherwise
        // still show where the case before ended, and the check of GetScrollPos would fail.
        SetScrollPos(ViewWindow, vertical ? SB_VERT : SB_HORZ, c.from, FALSE);
        Send(c.message, c.code, c.thumb);
        EXPECT_EQ(position, c.to);
        EXPECT_EQ(GetScrollPos(ViewWindow, vertical ? SB_VERT : SB_HORZ), c.to);
    }
}

TEST_F(ViewTest, KeysScrollTheView) {
    MakeView(600, 400, true);
    Show(640, 480);
    SetExtents(640, 480);
    SetFocus(ViewWindow);
    // These cases depend on their order: each starts where the one before stopped. After "end" x
    // is 39, so "ctrl+end" changes y alone, and "left" then gives 38. A page is longer than the
    // whole range of 79, so "pagedown" and "pageup" run from one end to the other.
    struct Case {
        const char* chord;
        short x;
        short y;
    } cases[] = {
        {"end", 39, 0},      {"ctrl+end", 39, 79}, {"left", 38, 79}, {"up", 38, 78},
        {"home", 0, 78},     {"right", 1, 78},     {"down", 1, 79},  {"ctrl+home", 1, 0},
        {"pagedown", 1, 79}, {"pageup", 1, 0},     {"a", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        ASSERT_TRUE(session_.Key(c.chord));
        // The position is read after the queue has run dry, since a key reaches the window through
        // its messages.
        session_.RunUntilIdle();
        EXPECT_EQ(View.x_position, c.x);
        EXPECT_EQ(View.y_position, c.y);
    }
}

TEST_F(ViewTest, NormalModeDrawsFromTheScrollPosition) {
    MakeView(600, 400, true);
    Show(640, 480);
    SetExtents(640, 480);
    Send(WM_HSCROLL, SB_THUMBTRACK, 5);
    Send(WM_VSCROLL, SB_THUMBTRACK, 7);
    session_.RunUntilIdle();
    // With the view scrolled to 5, 7, the view's pixel 599, 399 must be the picture's 604, 406.
    // That point lies in both strips the scrolling uncovered, the right 5 columns and the bottom 7
    // rows.
    for (POINT p : {POINT{0, 0}, POINT{599, 399}, POINT{300, 2}, POINT{1, 398}, POINT{450, 200}})
        EXPECT_EQ(ViewPixel(p.x, p.y), PicturePixel(p.x + 5, p.y + 7)) << p.x << "," << p.y;
    // The strip the scroll uncovered was painted too. The extent is the size less one,
    // so at the bottom the picture's last row stays just out of sight.
    Send(WM_VSCROLL, SB_BOTTOM);
    session_.RunUntilIdle();
    // At the maximum of 79 the view's row 399 shows picture row 79 + 399 = 478 of 0 to 479. The
    // column is 10 + 5, as the horizontal position has not changed.
    EXPECT_EQ(ViewPixel(10, 399), PicturePixel(15, 478));
    EXPECT_EQ(ViewPixel(10, 0), PicturePixel(15, 79));
}

TEST_F(ViewTest, ZoomDrawsTwoByTwoAndAutoStretchesToTheClient) {
    MakeView(600, 400, false);
    DisplayMode = 2;
    Show(200, 100);
    SetExtents(400, 200);
    InvalidateRect(ViewWindow, nullptr, TRUE);
    session_.RunUntilIdle();
    // Two opposite corners of the 2 x 2 block are compared for a picture pixel: 199, 99 must fill
    // 398, 198 and 399, 199.
    for (POINT p : {POINT{0, 0}, POINT{199, 99}, POINT{57, 31}}) {
        EXPECT_EQ(ViewPixel(2 * p.x, 2 * p.y), PicturePixel(p.x, p.y));
        EXPECT_EQ(ViewPixel(2 * p.x + 1, 2 * p.y + 1), PicturePixel(p.x, p.y));
    }
    // The doubled picture ends at column 399 and row 199, so these are the first pixels beyond it.
    EXPECT_EQ(ViewPixel(400, 50), kLight);
    EXPECT_EQ(ViewPixel(50, 200), kLight);

    DisplayMode = 0;
    Show(300, 200);
    // The reset drops the extents of the zoomed picture, and the client size with them, so WM_SIZE
    // has to follow before the view is painted.
    View = ViewState{};
    Send(WM_SIZE, 0, MAKELPARAM(600, 400));
    InvalidateRect(ViewWindow, nullptr, TRUE);
    session_.RunUntilIdle();
    EXPECT_EQ(Range(SB_HORZ), 0);
    EXPECT_EQ(Range(SB_VERT), 0);
    // The client of 600 x 400 is exactly twice the picture, so stretching gives 2 x 2 blocks here
    // as well.
    for (POINT p : {POINT{0, 0}, POINT{299, 199}, POINT{120, 77}})
        EXPECT_EQ(ViewPixel(2 * p.x + 1, 2 * p.y + 1), PicturePixel(p.x, p.y));
}

TEST_F(ViewTest, NothingIsPaintedWithoutAPictureOrOnTheDesktopAndRepaintViewDraws) {
    MakeView(300, 200, false);
    InvalidateRect(ViewWindow, nullptr, TRUE);
    session_.RunUntilIdle();
    EXPECT_EQ(ViewPixel(0, 0), kLight);
    Show(100, 50);
    DesktopMode = TRUE;
    InvalidateRect(ViewWindow, nullptr, TRUE);
    session_.RunUntilIdle();
    // In desktop mode neither the paint message nor a direct call may draw, though a picture is
    // loaded by now.
    RepaintView(ViewWindow);
    EXPECT_EQ(ViewPixel(10, 10), kLight);
    DesktopMode = FALSE;
    // RepaintView has to draw at once: nothing is invalidated and no messages run before the
    // pixels are read.
    RepaintView(ViewWindow);
    EXPECT_EQ(ViewPixel(10, 10), PicturePixel(10, 10));
    EXPECT_EQ(ViewPixel(99, 49), PicturePixel(99, 49));
    EXPECT_EQ(ViewPixel(100, 10), kLight);
}

TEST_F(ViewTest, FitWindowToPictureRequestsTheSizeThatShowsItAll) {
    MakeView(300, 200, false);
    // Frame 4, caption 20, menu 18; the margin is LineHeight (16) or FrameSize.
    struct Case {
        int mode;
        BOOL tool_bar;
        short frame_size;
        int w, h;
        short width, height, max_width, max_height;
    } cases[] = {
        {1, FALSE, 0, 640, 480, 680, 558, 680, 558}, {1, TRUE, 0, 640, 480, 680, 580, 680, 580},
        {1, FALSE, 5, 640, 480, 658, 536, 658, 536}, {2, FALSE, 0, 200, 100, 440, 278, 440, 278},
        {1, FALSE, 0, 10, 10, 230, 120, 230, 120},   {1, FALSE, 0, 1200, 900, 1240, 978, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " mode " << c.mode);
        DisplayMode = c.mode;
        ToolBarShown = c.tool_bar;
        FrameSize = c.frame_size;
        // The minimum comes first; the maximum starts at zero, so the values checked below must
        // have been written by the fit.
        TrackingSize = {230, 120, 0, 0};
        // Any position but 0 would do, as the fit has to put both back to 0.
        View.x_position = View.y_position = 4;
        HBITMAP picture = MakePicture(c.w, c.h);
        FitWindowToPicture(MainWindow, picture);
        DeleteObject(picture);
        EXPECT_EQ(RequestedGeometry.width, c.width);
        EXPECT_EQ(RequestedGeometry.height, c.height);
        EXPECT_EQ(TrackingSize.max_width, c.max_width);
        EXPECT_EQ(TrackingSize.max_height, c.max_height);
        int scale = c.mode == 2 ? 2 : 1;
        EXPECT_EQ(View.x_extent, scale * c.w - 1);
        EXPECT_EQ(View.y_extent, scale * c.h - 1);
        EXPECT_EQ(View.x_position, 0);
        EXPECT_EQ(View.y_position, 0);
        // Take also empties the list, so a second command in one case, or a leftover in the next,
        // would fail here.
        EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{301});
    }
}

TEST_F(ViewTest, FitWindowToViewKeepsThePicturesProportions) {
    MakeView(300, 200, false);
    DisplayMode = 0;
    // The window takes 40 across and 78 down around the view of 600 x 400. 300 x 300 at 600 wide
    // would be 600 tall, so the view narrows to 400 and the window to 440. 400 x 100 needs 150
    // rows, thus 150 + 78 = 228. 100 x 400 would leave a width of 140, so the minimum of 500 holds
    // and the height is 460 * 4 + 78 = 1918.
    struct Case {
        BOOL tool_bar;
        short min_width;
        int w, h;
        short width, height;
    } cases[] = {
        // The picture at the present width would be taller than the view: narrower window.
        {FALSE, 230, 300, 300, 440, 600},
        // It leaves room below: a lower window (78 = frames, margins, caption and menu).
        {FALSE, 230, 400, 100, 800, 228},
        {TRUE, 230, 400, 100, 800, 250},
        // Narrower than the minimum: the minimum width, the height from it.
        {FALSE, 500, 100, 400, 500, 1918},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        ToolBarShown = c.tool_bar;
        TrackingSize = {c.min_width, 120, 0, 0};
        CurrentGeometry = {10, 10, 800, 600};
        View.client_width = 600;
        View.client_height = 400;
        View.x_extent = View.y_extent = View.x_position = 9;
        View.skip_auto_fit = FALSE;
        HBITMAP picture = MakePicture(c.w, c.h);
        FitWindowToView(MainWindow, picture);
        EXPECT_EQ(RequestedGeometry.width, c.width);
        EXPECT_EQ(RequestedGeometry.height, c.height);
        EXPECT_EQ(TrackingSize.max_width, 1024);
        EXPECT_EQ(TrackingSize.max_height, 768);
        EXPECT_EQ(View.x_extent, 0);
        EXPECT_EQ(View.x_position, 0);
        EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{301});
        // The size changed, so the next fit (the resize's own WM_SIZE) only clears the flag.
        EXPECT_TRUE(View.skip_auto_fit);
        // The flag keeps the fit from answering its own resize: this call returns with no command
        // and leaves the next one free to fit.
        FitWindowToView(MainWindow, picture);
        EXPECT_FALSE(View.skip_auto_fit);
        EXPECT_TRUE(commands_.Take().empty());
        DeleteObject(picture);
    }
    // A request equal to the present size leaves the flag clear.
    CurrentGeometry = {10, 10, 440, 600};
    TrackingSize = {230, 120, 0, 0};
    ToolBarShown = FALSE;
    HBITMAP square = MakePicture(300, 300);
    FitWindowToView(MainWindow, square);
    DeleteObject(square);
    EXPECT_FALSE(View.skip_auto_fit);
}

TEST_F(ViewTest, ResizingInAutoModeFitsMainWindowAgain) {
    MakeView(300, 200, false);
    Show(300, 300);
    for (int mode : {1, 0}) {
        DisplayMode = mode;
        // Drops what earlier steps have left, so that the count below belongs to this resize.
        commands_.Take();
        MoveWindow(ViewWindow, 0, 0, 320, 220, TRUE);
        session_.RunUntilIdle();
        EXPECT_EQ(commands_.Take().size(), mode == 0 ? 1u : 0u) << mode;
        // Back to the first size, or the next mode's move to 320 x 220 would change nothing and
        // send no WM_SIZE.
        MoveWindow(ViewWindow, 0, 0, 300, 200, TRUE);
        session_.RunUntilIdle();
    }
}

TEST_F(ViewTest, AClickAScriptWaitsForPostsOneCommandAndStoresThePoint) {
    MakeView(300, 200, false);
    POINT origin{0, 0};
    // The simulated mouse works in screen coordinates, and the stored click is in client ones.
    ClientToScreen(ViewWindow, &origin);
    session_.MoveMouse(origin.x + 50, origin.y + 50);
    session_.RunUntilIdle();
    // Moving over the view is enough to take the capture. Without it the view would get no mouse
    // message once the pointer is outside and could not tell that it had left.
    EXPECT_EQ(GetCapture(), ViewWindow);
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW));
    // Leaving the view gives the capture up; coming back takes it with the wait's cursor.
    session_.MoveMouse(origin.x + 400, origin.y + 50);
    session_.RunUntilIdle();
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_FALSE(View.captured);
    ClickWait = TRUE;
    session_.MoveMouse(origin.x + 60, origin.y + 70);
    session_.RunUntilIdle();
    EXPECT_EQ(GetCursor(), LoadCursor(Instance, "CURSOR_1"));
    commands_.Take();
    // The click lands a little away from the last move, so the stored point must come from the
    // click itself.
    session_.Click(origin.x + 61, origin.y + 72);
    session_.RunUntilIdle();
    EXPECT_FALSE(ClickWait);
    EXPECT_EQ(ClickPoint.x, 61);
    EXPECT_EQ(ClickPoint.y, 72);
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_ARROW));
    // With the wait over, a second click at the same place must add no command, which leaves a
    // single 1001 in the list.
    session_.Click(origin.x + 61, origin.y + 72);
    session_.RunUntilIdle();
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{1001});
}

}  // namespace
}  // namespace view_test
