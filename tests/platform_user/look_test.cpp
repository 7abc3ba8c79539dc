// The look of windows: frames, captions, buttons, scroll bars and icons, and what the
// mouse and keys do with them (moving, sizing, scroll codes, the system commands).
#include <algorithm>
#include <functional>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/nonclient.h"
#include "platform/user/user_backend.h"
#include "tests/common/golden.h"
#include "tests/platform_user/fixture.h"

namespace testing_user {
namespace {

using Codes = std::vector<std::pair<UINT, WPARAM>>;

// Used to take a little of the surroundings into a picture, so that drawing outside the window
// would show too.
RECT Grow(RECT r, int by) {
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

// Leaves every message to DefWindowProc, so windows of this class show the default look and
// behaviour.
LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProc(h, m, w, l);
}

// Main here has a sizing frame and both scroll bars, so each part of the frame can be hit. The
// tests work out points from the window's rectangle and the system metrics, send mouse or key
// input, and check rectangles, states and scroll codes. The class Look is for the windows compared
// with stored pictures.
class LookTest : public UserTest {
  protected:
    LookTest() {
        // A class that paints as a program would: white client area, the system's icon.
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = PlainProc;
        wc.hIcon = LoadIcon(0, IDI_APPLICATION);
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Look";
        RegisterClass(&wc);
        main_ = Create("main", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 100, 100,
                       300, 200);
        session_.RunUntilIdle();
        Clear();
    }

    RECT WindowRect(HWND h) const {
        RECT r;
        GetWindowRect(h, &r);
        return r;
    }
    // The middle of the caption bar of main.
    POINT Caption() const {
        // Half way across, the point avoids the boxes at both ends. The rectangle is read on each
        // call, so a point taken before a move or a maximise is out of date.
        RECT r = WindowRect(main_);
        return POINT{(r.left + r.right) / 2, r.top + GetSystemMetrics(SM_CYFRAME) + 8};
    }
    // The scroll messages main received since the last Clear.
    Codes Scrolls() const {
        Codes out;
        for (const Entry& e : Entries()) {
            // The messages of both bars go into one list, in the order they came, with the scroll
            // code as the second value.
            if (e.window == main_ && (e.message == WM_VSCROLL || e.message == WM_HSCROLL)) {
                out.emplace_back(e.message, e.wparam);
            }
        }
        return out;
    }
    // Where the vertical bar of main lies on the screen.
    RECT VerticalBar() const {
        RECT c;
        GetClientRect(main_, &c);
        // The bar begins where the client area ends and is as tall as it, so this holds only while
        // main has its vertical bar.
        POINT p{c.right, 0};
        ClientToScreen(main_, &p);
        return RECT{p.x, p.y, p.x + GetSystemMetrics(SM_CXVSCROLL), p.y + c.bottom};
    }

    HWND main_;
};

TEST_F(LookTest, GoldenOverlappedWindowActiveAndInactive) {
    HWND w = Create("Sample", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 500, 300,
                    240, 160, 0, 0, "Look");
    // Position 3 of 10 and an untouched horizontal bar give one thumb away from its end and one at
    // its start.
    SetScrollRange(w, SB_VERT, 0, 10, TRUE);
    SetScrollPos(w, SB_VERT, 3, TRUE);
    SetScrollRange(w, SB_HORZ, 0, 4, TRUE);
    session_.RunUntilIdle();
    ASSERT_EQ(GetActiveWindow(), w);
    // Two pixels around the window are compared as well.
    EXPECT_TRUE(mirevo::testing::MatchesGolden(test::ScreenPart(Grow(WindowRect(w), 2)),
                                               "user_window_active"));
    // Activating main turns the same window inactive without moving it, so the second picture
    // differs by its colours alone.
    SetActiveWindow(main_);
    session_.RunUntilIdle();
    EXPECT_TRUE(mirevo::testing::MatchesGolden(test::ScreenPart(Grow(WindowRect(w), 2)),
                                               "user_window_inactive"));
}

TEST_F(LookTest, GoldenIconsOnTheDesktop) {
    // An inactive icon, and the active one whose title wraps at its blank.
    HWND quiet =
        Create("Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 300, 200, 120, 0, 0, "Look");
    // SW_MINIMIZE gives the activation away, while SW_SHOWMINIMIZED below keeps it. That is how
    // one icon is inactive and the other active.
    ShowWindow(quiet, SW_MINIMIZE);
    HWND w =
        Create("Iconic window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 300, 200, 120, 0, 0, "Look");
    ShowWindow(w, SW_SHOWMINIMIZED);
    session_.RunUntilIdle();
    ASSERT_TRUE(IsIconic(w));
    ASSERT_EQ(GetActiveWindow(), w);
    RECT r = WindowRect(w);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXICON));
    RECT q = WindowRect(quiet);
    // A title can be wider than its icon, so 24 pixels are added on both sides, and the area
    // reaches down to the edge of the screen.
    RECT around{std::min(q.left, r.left) - 24, r.top - 4, std::max(q.right, r.right) + 24,
                GetSystemMetrics(SM_CYSCREEN)};
    // Two title lines of 16 pixels must fit under the icon, or the picture would cut them off.
    ASSERT_LE(r.bottom + 4 + 2 * 16, around.bottom);
    EXPECT_TRUE(mirevo::testing::MatchesGolden(test::ScreenPart(around), "user_icons_on_desktop"));
    // Restored or destroyed, icons and titles leave the desktop as it was.
    ShowWindow(w, SW_RESTORE);
    ShowWindow(w, SW_HIDE);
    DestroyWindow(quiet);
    session_.RunUntilIdle();
    win::gdi::Surface after = test::ScreenPart(around);
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            ASSERT_EQ(after.Pixel(x, y), GetSysColor(COLOR_BACKGROUND)) << x << "," << y;
        }
    }
}

// Gives titles as bytes in code page 932 and compares the lines they are broken into.
TEST_F(LookTest, IconTitlesBreakOnlyAtBlanksAndBesideDoubleByteCharacters) {
    using Lines = std::vector<std::string>;
    // A line aims at eight bytes. "Iconic window" has 13 and breaks at its blank. In the mixed
    // title, "a" and three double-byte characters take 7 bytes; a fourth would make 9, so it moves
    // to the second line.
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"Short", {"Short"}},
        {"Iconic window", {"Iconic", "window"}},
        // A word is never cut: wider than the line, it keeps a line of its own.
        {"Averylongword", {"Averylongword"}},
        {"tiny8.bmp", {"tiny8.bmp"}},
        {"a tiny8.bmp b", {"a", "tiny8.bmp b"}},
        // Eight bytes a line; a double-byte character is never cut.
        {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8",
         {"\x82\xa0\x82\xa2\x82\xa4\x82\xa6", "\x82\xa8"}},
        {"a\x82\xa0\x82\xa2\x82\xa4\x82\xa6", {"a\x82\xa0\x82\xa2\x82\xa4", "\x82\xa6"}},
        // At most two lines: what would go further stays on the second.
        {"one two three four", {"one two", "three four"}},
        {"Mirevista - tiny8.bmp", {"Mirevista", "- tiny8.bmp"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::user::nc::IconTitleLines(c.text), c.lines) << c.text;
    }
    // Only a second line wider than the screen is cut, at a blank.
    std::string many;
    // 1200 bytes, far more than a line across the screen can take.
    for (int i = 0; i < 400; ++i) many += "ab ";
    Lines lines = win::user::nc::IconTitleLines(many);
    ASSERT_EQ(lines.size(), 2u);
    int room = GetSystemMetrics(SM_CXSCREEN) - 4;
    EXPECT_LE(static_cast<int>(lines[1].size()) * 8, room);
    // At 8 pixels a byte, the cut loses less than one more "ab ", which is three bytes or 24
    // pixels. The line is thus as full as the blanks allow.
    EXPECT_GT(static_cast<int>(lines[1].size()) * 8, room - 3 * 8);
    // The line ends with a word, so the blank at the cut is dropped.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 2), "ab");
}

TEST_F(LookTest, HitTestCodesOfTheFrameParts) {
    RECT r = WindowRect(main_);
    int f = GetSystemMetrics(SM_CXFRAME), cap = GetSystemMetrics(SM_CYCAPTION);
    int size = GetSystemMetrics(SM_CXSIZE);
    RECT bar = VerticalBar();
    // The corners reach a caption's height along the edges: the bottom edge at that distance from
    // the left still sizes both ways. The minimise button is found one button width left of the
    // maximise button.
    struct Case {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {r.left + f + 3, r.top + f + 3, HTSYSMENU},
        {r.right - f - 3, r.top + f + 3, HTMAXBUTTON},
        {r.right - f - size - 4, r.top + f + 3, HTMINBUTTON},
        {(r.left + r.right) / 2, r.top + f + 3, HTCAPTION},
        {r.left + 1, (r.top + r.bottom) / 2, HTLEFT},
        {r.right - 1, (r.top + r.bottom) / 2, HTRIGHT},
        {(r.left + r.right) / 2, r.top + 1, HTTOP},
        {(r.left + r.right) / 2, r.bottom - 1, HTBOTTOM},
        {r.left + 1, r.top + 1, HTTOPLEFT},
        {r.right - 1, r.bottom - 1, HTBOTTOMRIGHT},
        {r.left + cap, r.bottom - 1, HTBOTTOMLEFT},
        {r.right - 1, r.top + cap, HTTOPRIGHT},
        {bar.left + 5, (bar.top + bar.bottom) / 2, HTVSCROLL},
        {(r.left + r.right) / 2, r.bottom - f - 5, HTHSCROLL},
        {(r.left + r.right) / 2, (r.top + r.bottom) / 2, HTCLIENT},
    };
    for (const Case& c : cases) {
        // WM_NCHITTEST takes screen coordinates, which is why the points come from the window
        // rectangle.
        EXPECT_EQ(SendMessage(main_, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit)
            << c.x << "," << c.y;
    }
    // Maximised, the frame no longer sizes.
    ShowWindow(main_, SW_SHOWMAXIMIZED);
    // Maximising moved the window, so the old rectangle would point elsewhere. The same left edge
    // that gave HTLEFT is now a plain border.
    r = WindowRect(main_);
    EXPECT_EQ(SendMessage(main_, WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, (r.top + r.bottom) / 2)),
              HTBORDER);
}

TEST_F(LookTest, DraggingTheCaptionMovesTheWindow) {
    RECT before = WindowRect(main_);
    POINT c = Caption();
    // The window must move by the same distance as the pointer, 40 to the right and 30 up.
    session_.Drag(c.x, c.y, c.x + 40, c.y - 30);
    session_.RunUntilIdle();
    RECT after = WindowRect(main_);
    EXPECT_EQ(after.left, before.left + 40);
    EXPECT_EQ(after.top, before.top - 30);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    // A pure move sends no WM_SIZE.
    EXPECT_EQ(Log(main_, {WM_MOVE, WM_SIZE}), (std::vector<std::string>{"MOVE"}));
    // The move takes the capture while it lasts and has to give it back.
    EXPECT_EQ(GetCapture(), 0);
    // A click that does not move leaves the window where it is.
    Clear();
    session_.Click(c.x + 40, c.y - 30);
    session_.RunUntilIdle();
    EXPECT_EQ(WindowRect(main_).left, after.left);
    // Not even WM_WINDOWPOSCHANGING comes, so no move by zero was tried.
    EXPECT_TRUE(Log(main_, {WM_MOVE, WM_WINDOWPOSCHANGING}).empty());
}

// A press on the caption starts a loop of its own that lasts until the button comes up or Esc is
// pressed; timers must not stand still in it.
TEST_F(LookTest, TimersRunWhileTheMouseHoldsTheCaptionAndEscGivesUp) {
    SetTimer(main_, 7, 100, nullptr);
    RECT before = WindowRect(main_);
    POINT c = Caption();
    session_.Press(0, c.x, c.y);
    session_.MoveMouse(c.x + 60, c.y + 40);
    bool given_up = false;
    // Gives Esc and the release of the button once, while the program is running. The release is
    // needed even after Esc, or the button would stay down.
    session_.SetDriver([&] {
        if (given_up) return false;
        given_up = true;
        session_.Key("esc");
        session_.Release(0, c.x + 60, c.y + 40);
        return true;
    });
    session_.RunFor(550);
    session_.SetDriver(nullptr);
    EXPECT_TRUE(given_up);
    // A timer of 100 ms run for 550 ms fires at 100, 200, 300, 400 and 500.
    EXPECT_EQ(Log(main_, {WM_TIMER}).size(), 5u);
    RECT after = WindowRect(main_);
    // Esc throws the movement away, although the pointer had gone 60 right and 40 down.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // The outline is gone with the loop: the caption shows as it did.
    EXPECT_EQ(win::gdi::Screen().Pixel(c.x + 60, c.y), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(LookTest, DraggingTheFrameSizesWithinTheTrackingLimits) {
    // A program answers WM_GETMINMAXINFO in place; these limits hold the window between 200 by 150
    // and 400 by 260.
    Handle(main_, [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_GETMINMAXINFO) return std::nullopt;
        auto* mmi = LParamTo<MINMAXINFO>(l);
        mmi->ptMinTrackSize = POINT{200, 150};
        mmi->ptMaxTrackSize = POINT{400, 260};
        return 0;
    });
    RECT r = WindowRect(main_);
    // Main is 300 by 200. Adding 50 and 30 gives 350 by 230, which is allowed; adding 500 stops at
    // 400 by 260. Pulling the left edge in by 250 would leave 50, so it stops at 200, measured
    // from the right edge.
    struct Case {
        POINT from;
        int dx, dy;
        RECT expected;
    } cases[] = {
        // The bottom-right corner grows both ways, up to the largest size.
        {{r.right - 1, r.bottom - 1}, 50, 30, {r.left, r.top, r.right + 50, r.bottom + 30}},
        {{r.right - 1, r.bottom - 1}, 500, 500, {r.left, r.top, r.left + 400, r.top + 260}},
        // The left edge keeps the right edge and stops at the smallest size.
        {{r.left + 1, (r.top + r.bottom) / 2}, 250, 0, {r.right - 200, r.top, r.right, r.bottom}},
        // The top edge alone.
        {{(r.left + r.right) / 2, r.top + 1}, 0, -20, {r.left, r.top - 20, r.right, r.bottom}},
    };
    for (const Case& c : cases) {
        // Puts the window back, so that each drag starts from the rectangle the expected values
        // were worked out from.
        MoveWindow(main_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        session_.RunUntilIdle();
        session_.Drag(c.from.x, c.from.y, c.from.x + c.dx, c.from.y + c.dy);
        session_.RunUntilIdle();
        RECT got = WindowRect(main_);
        EXPECT_EQ(got.left, c.expected.left) << c.dx << "," << c.dy;
        EXPECT_EQ(got.top, c.expected.top) << c.dx << "," << c.dy;
        EXPECT_EQ(got.right, c.expected.right) << c.dx << "," << c.dy;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.dx << "," << c.dy;
    }
}

// SendMessage does not return until the move or size loop ends, so the keys that steer and end the
// loop must be in the queue before it.
TEST_F(LookTest, TheKeyboardMovesAndSizesAfterTheSystemCommand) {
    RECT r = WindowRect(main_);
    // Move: each arrow is 8 pixels; Enter keeps the place.
    session_.Key("right");
    session_.Key("right");
    session_.Key("up");
    session_.Key("enter");
    SendMessage(main_, WM_SYSCOMMAND, SC_MOVE, 0);
    RECT moved = WindowRect(main_);
    // Two presses to the right make 2 times 8, and one up makes 8.
    EXPECT_EQ(moved.left, r.left + 16);
    EXPECT_EQ(moved.top, r.top - 8);
    // Esc gives up.
    session_.Key("left");
    session_.Key("esc");
    SendMessage(main_, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(WindowRect(main_).left, moved.left);
    // Size: the first arrow picks the edge, the next ones move it.
    session_.Key("right");
    session_.Key("right");
    session_.Key("down");
    session_.Key("enter");
    SendMessage(main_, WM_SYSCOMMAND, SC_SIZE, 0);
    RECT sized = WindowRect(main_);
    EXPECT_EQ(sized.left, moved.left);
    // Right was pressed twice and gives 16, down once and gives 8, so the press that picks an edge
    // also moves it.
    EXPECT_EQ(sized.right, moved.right + 16);
    EXPECT_EQ(sized.bottom, moved.bottom + 8);
    // The pointer took the shape of the corner being moved.
    EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_SIZENWSE));
}

TEST_F(LookTest, CaptionDoubleClicksAndButtons) {
    POINT c = Caption();
    session_.DoubleClick(c.x, c.y);
    session_.RunUntilIdle();
    EXPECT_TRUE(IsZoomed(main_));
    // The maximised window has its caption elsewhere, so the point is worked out again.
    c = Caption();
    session_.DoubleClick(c.x, c.y);
    session_.RunUntilIdle();
    EXPECT_FALSE(IsZoomed(main_));

    RECT r = WindowRect(main_);
    int f = GetSystemMetrics(SM_CXFRAME), size = GetSystemMetrics(SM_CXSIZE);
    // The maximise button is the last one inside the frame; half a button width from there is its
    // middle. The minimise button is one width further left.
    POINT max{r.right - f - size / 2, r.top + f + 8};
    POINT min{r.right - f - size - size / 2 - 1, r.top + f + 8};
    // A press that leaves the button before it is let go does nothing.
    session_.Drag(max.x, max.y, max.x, max.y + 100);
    session_.RunUntilIdle();
    EXPECT_FALSE(IsZoomed(main_));
    session_.Click(max.x, max.y);
    session_.RunUntilIdle();
    EXPECT_TRUE(IsZoomed(main_));
    // Maximised, the same button restores.
    r = WindowRect(main_);
    session_.Click(r.right - f - size / 2, r.top + f + 8);
    session_.RunUntilIdle();
    EXPECT_FALSE(IsZoomed(main_));
    // The window is back at its old rectangle, so the point worked out before maximising is right
    // again.
    session_.Click(min.x, min.y);
    session_.RunUntilIdle();
    EXPECT_TRUE(IsIconic(main_));
    // The icon opens again with a double click.
    r = WindowRect(main_);
    session_.DoubleClick(r.left + 5, r.top + 5);
    session_.RunUntilIdle();
    EXPECT_FALSE(IsIconic(main_));
    // A double click on the system-menu box closes.
    r = WindowRect(main_);
    session_.DoubleClick(r.left + f + 4, r.top + f + 4);
    session_.RunUntilIdle();
    EXPECT_FALSE(IsWindow(main_));
}

TEST_F(LookTest, TheSystemCommandsWithoutTheMenu) {
    SendMessage(main_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(main_));
    SendMessage(main_, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(main_));
    SendMessage(main_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(main_));
    // Iconic, it cannot be sized.
    RECT icon = WindowRect(main_);
    // The keys are ready in case a sizing loop starts, which they would steer and end. Running
    // until idle then clears them away, so they do not reach the next command.
    session_.Key("right");
    session_.Key("enter");
    SendMessage(main_, WM_SYSCOMMAND, SC_SIZE, 0);
    session_.RunUntilIdle();
    EXPECT_EQ(WindowRect(main_).right, icon.right);
    SendMessage(main_, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(main_));
    SendMessage(main_, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(main_));
}

TEST_F(LookTest, ScrollBarRangesShowAndHideTheBars) {
    RECT c;
    GetClientRect(main_, &c);
    int with_bar = c.right;
    // An empty range hides the bar. The client area grows by its width, the style bit goes and
    // WM_SIZE follows.
    SetScrollRange(main_, SB_VERT, 0, 0, TRUE);
    GetClientRect(main_, &c);
    EXPECT_EQ(c.right, with_bar + GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_FALSE(GetWindowLong(main_, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(Log(main_, {WM_SIZE}), (std::vector<std::string>{"SIZE"}));
    // A real range brings the bar back, even though no redraw is asked for.
    SetScrollRange(main_, SB_VERT, 0, 50, FALSE);
    GetClientRect(main_, &c);
    EXPECT_EQ(c.right, with_bar);
    // Positions stay within the range; SetScrollPos answers the old one.
    EXPECT_EQ(SetScrollPos(main_, SB_VERT, 70, TRUE), 0);
    EXPECT_EQ(GetScrollPos(main_, SB_VERT), 50);
    EXPECT_EQ(SetScrollPos(main_, SB_VERT, -5, TRUE), 50);
    EXPECT_EQ(GetScrollPos(main_, SB_VERT), 0);
    SetScrollPos(main_, SB_VERT, 40, TRUE);
    // Narrowing the range pulls the position along, from 40 to 20.
    SetScrollRange(main_, SB_VERT, 0, 20, TRUE);
    EXPECT_EQ(GetScrollPos(main_, SB_VERT), 20);
    int lo = -1, hi = -1;
    GetScrollRange(main_, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 20);
}

TEST_F(LookTest, ClicksOnArrowsAndPagesSendTheirCodes) {
    SetScrollRange(main_, SB_VERT, 0, 100, TRUE);
    // The middle position leaves room for a page click on both sides of the thumb. Nothing answers
    // the codes here, so the thumb stays there for all four clicks.
    SetScrollPos(main_, SB_VERT, 50, TRUE);
    RECT bar = VerticalBar();
    int x = bar.left + 8;
    Clear();
    session_.Click(x, bar.top + 5);
    session_.Click(x, bar.bottom - 5);
    session_.Click(x, bar.top + 25);     // above the thumb in the middle
    session_.Click(x, bar.bottom - 25);  // below it
    session_.RunUntilIdle();
    // Each click sends its code and then SB_ENDSCROLL when the button comes up, so four clicks
    // make eight entries.
    EXPECT_EQ(Scrolls(), (Codes{{WM_VSCROLL, SB_LINEUP},
                                {WM_VSCROLL, SB_ENDSCROLL},
                                {WM_VSCROLL, SB_LINEDOWN},
                                {WM_VSCROLL, SB_ENDSCROLL},
                                {WM_VSCROLL, SB_PAGEUP},
                                {WM_VSCROLL, SB_ENDSCROLL},
                                {WM_VSCROLL, SB_PAGEDOWN},
                                {WM_VSCROLL, SB_ENDSCROLL}}));
    // The horizontal bar speaks WM_HSCROLL.
    Clear();
    RECT r = WindowRect(main_);
    // Five pixels in from the frame at the lower left is the left arrow of the horizontal bar.
    session_.Click(r.left + GetSystemMetrics(SM_CXFRAME) + 5,
                   r.bottom - GetSystemMetrics(SM_CYFRAME) - 5);
    session_.RunUntilIdle();
    EXPECT_EQ(Scrolls(), (Codes{{WM_HSCROLL, SB_LINELEFT}, {WM_HSCROLL, SB_ENDSCROLL}}));
}

TEST_F(LookTest, AHeldArrowRepeatsByTimerUntilLetGo) {
    RECT bar = VerticalBar();
    bool released = false;
    session_.Press(0, bar.left + 8, bar.bottom - 5);
    // The program runs with the button held for 600 ms; then the button comes up.
    session_.SetDriver([&] {
        if (released) return false;
        released = true;
        session_.Release(0, bar.left + 8, bar.bottom - 5);
        return true;
    });
    session_.RunFor(600);
    session_.SetDriver(nullptr);
    Codes codes = Scrolls();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.back().second, SB_ENDSCROLL);
    // The first at once, the next after 400 ms, then one every 50 ms.
    std::size_t downs = codes.size() - 1;
    // By that rhythm the codes fall at 0, 400, 450, 500, 550 and 600 ms, at most six. The lower
    // limit leaves room for when the release is seen.
    EXPECT_GE(downs, 4u);
    EXPECT_LE(downs, 6u);
    for (std::size_t i = 0; i < downs; ++i) EXPECT_EQ(codes[i].second, SB_LINEDOWN);
    EXPECT_TRUE(released);
}

TEST_F(LookTest, DraggingTheThumbTracksAndEndsWithThePosition) {
    SetScrollRange(main_, SB_VERT, 0, 10, TRUE);
    std::vector<int> tracked;
    int final_pos = -1;
    Handle(main_, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_VSCROLL) return std::nullopt;
        // The code is in the wparam and the thumb's position in the low word of the lparam.
        if (w == SB_THUMBTRACK) tracked.push_back(LOWORD(l));
        if (w == SB_THUMBPOSITION) {
            final_pos = LOWORD(l);
            // The bar does not keep the new position by itself; the program has to set it when the
            // thumb is let go.
            SetScrollPos(h, SB_VERT, final_pos, TRUE);
        }
        return 0;
    });
    RECT bar = VerticalBar();
    int arrow = GetSystemMetrics(SM_CYVSCROLL);
    int thumb_y = bar.top + arrow + 5;  // the thumb stands at the top for position 0
    // The drag ends beyond the lower arrow, further than the thumb can go, so the position has to
    // stop at the end of the range, 10.
    session_.Drag(bar.left + 8, thumb_y, bar.left + 8, bar.bottom);
    session_.RunUntilIdle();
    ASSERT_FALSE(tracked.empty());
    EXPECT_EQ(tracked.back(), 10);
    // Strictly rising: a mouse move that leaves the position as it was sends no code.
    for (std::size_t i = 1; i < tracked.size(); ++i) EXPECT_GT(tracked[i], tracked[i - 1]);
    EXPECT_EQ(final_pos, 10);
    EXPECT_EQ(GetScrollPos(main_, SB_VERT), 10);
    Codes codes = Scrolls();
    ASSERT_GE(codes.size(), 2u);
    // The final position comes before SB_ENDSCROLL, so a program knows it by the time scrolling
    // ends.
    EXPECT_EQ(codes[codes.size() - 2].second, SB_THUMBPOSITION);
    EXPECT_EQ(codes.back().second, SB_ENDSCROLL);
}

TEST_F(LookTest, TinyBarsAndAWindowDestroyedByItsScrollCode) {
    // Too short for a thumb, too short for whole arrows: drawn and pressed safely.
    HWND tiny =
        Create("t", WS_POPUP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 600, 500, 30, 40);
    SetScrollRange(tiny, SB_VERT, 0, 5, TRUE);
    session_.RunUntilIdle();
    RECT r = WindowRect(tiny);
    session_.Click(r.right - 8, r.top + 10);
    session_.Click(r.right - 8, r.top + 2);
    session_.RunUntilIdle();
    EXPECT_TRUE(IsWindow(tiny));
    // A program that destroys its window on the first code ends the press with it.
    int codes = 0;
    Handle(main_, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Destroys the window from inside its own scroll message, while the press is still being
        // tracked.
        if (m == WM_VSCROLL && ++codes == 1) DestroyWindow(h);
        return std::nullopt;
    });
    RECT bar = VerticalBar();
    session_.Click(bar.left + 8, bar.top + 5);
    session_.RunUntilIdle();
    EXPECT_FALSE(IsWindow(main_));
    // No SB_ENDSCROLL follows, since there is no window left to hear it, and the capture is given
    // up all the same.
    EXPECT_EQ(codes, 1);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(LookTest, AnIconDraggedElsewhereKeepsItsPlace) {
    ShowWindow(main_, SW_MINIMIZE);
    session_.RunUntilIdle();
    RECT icon = WindowRect(main_);
    // Pressed at 10 below the icon's top and let go 300 above it, the pointer travels 310 up and
    // 200 to the right.
    session_.Drag(icon.left + 10, icon.top + 10, icon.left + 210, icon.top - 300);
    session_.RunUntilIdle();
    RECT moved = WindowRect(main_);
    EXPECT_EQ(moved.left, icon.left + 200);
    EXPECT_EQ(moved.top, icon.top - 310);
    EXPECT_TRUE(IsIconic(main_));
    ShowWindow(main_, SW_RESTORE);
    ShowWindow(main_, SW_MINIMIZE);
    // The place of the icon is kept apart from that of the open window, so restoring in between
    // does not lose it.
    EXPECT_EQ(WindowRect(main_).left, moved.left);
    EXPECT_EQ(WindowRect(main_).top, moved.top);
}

TEST_F(LookTest, WhatTheProgramAsksOfAnIconIsWhereItIsRestored) {
    ShowWindow(main_, SW_MINIMIZE);
    session_.RunUntilIdle();
    RECT icon = WindowRect(main_);
    auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // The calls build on each other. After the first, the size is 340 by 300; moved to (60, 70)
    // that ends at (400, 370). The last keeps the place and sets 200 by 100, which ends at (260,
    // 170).
    struct Case {
        const char* what;
        std::function<void()> call;
        RECT restored;
    } cases[] = {
        {"MoveWindow", [&] { MoveWindow(main_, 40, 50, 340, 300, TRUE); }, {40, 50, 380, 350}},
        {"SetWindowPos, place only",
         [&] { SetWindowPos(main_, 0, 60, 70, 1, 1, SWP_NOSIZE | SWP_NOZORDER); },
         {60, 70, 400, 370}},
        {"SetWindowPos, size only",
         [&] { SetWindowPos(main_, 0, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER); },
         {60, 70, 260, 170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.call();
        session_.RunUntilIdle();
        EXPECT_TRUE(IsIconic(main_));
        EXPECT_TRUE(same(WindowRect(main_), icon)) << "the icon keeps its place and size";
        RECT client;
        GetClientRect(main_, &client);
        // While iconic, the client area is the icon's, not that of the size just asked for.
        EXPECT_EQ(client.right, GetSystemMetrics(SM_CXICON));
    }
    ShowWindow(main_, SW_RESTORE);
    // Only the last rectangle can be seen, because the window stays an icon through all three
    // calls.
    EXPECT_TRUE(same(WindowRect(main_), cases[2].restored));
    // Minimised again, it goes back to its icon's place.
    ShowWindow(main_, SW_MINIMIZE);
    EXPECT_TRUE(same(WindowRect(main_), icon));
}

TEST_F(LookTest, TheSystemMenuMovesMinimisesAndClosesFromTheKeyboardAndTheBox) {
    RECT r = WindowRect(main_);
    int f = GetSystemMetrics(SM_CXFRAME);
    // The box opens the menu; "m" chooses Move, and the arrows move the window.
    session_.Click(r.left + f + 4, r.top + f + 4);
    // The keys wait in the queue, and the loops take them in turn: the menu takes the letter, the
    // move it starts takes the arrow and Enter.
    session_.Key("m");
    session_.Key("right");
    session_.Key("enter");
    session_.RunUntilIdle();
    // One arrow press is one step of 8 pixels.
    EXPECT_EQ(WindowRect(main_).left, r.left + 8);
    // Alt+Space opens it from the keyboard; "n" minimises.
    session_.Key("alt+space");
    session_.Key("n");
    session_.RunUntilIdle();
    EXPECT_TRUE(IsIconic(main_));
    // Restored by command, so that the last part starts from an open window again.
    SendMessage(main_, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_FALSE(IsIconic(main_));
    session_.Key("alt+space");
    session_.Key("c");
    session_.RunUntilIdle();
    EXPECT_FALSE(IsWindow(main_));
}

}  // namespace
}  // namespace testing_user
