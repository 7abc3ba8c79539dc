// Mouse and keyboard input, capture, focus, enabling; painting and the screen.
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/session_settings.h"
#include "platform/shell/drop.h"
#include "platform/user/user_backend.h"
#include "tests/platform_user/fixture.h"

namespace testing_user {
namespace {

using Names = std::vector<std::string>;

// The tests share one visible overlapped window, main, whose start-up messages are run and cleared
// before the test body begins. They queue mouse or key input through session_, run the queue until
// idle, and compare the recorded messages, in order, with a list. Log filters by window and by
// message, so a message missing from the filter cannot fail a comparison.
class InputTest : public UserTest {
  protected:
    InputTest() {
        // The 300 by 200 pixels include frame and caption, so the client area is smaller and
        // starts below and to the right of (100, 100).
        main_ = Create("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
        // The messages of creation and activation have to be handled before Clear; left in the
        // queue, they would turn up in the first log a test takes.
        session_.RunUntilIdle();
        Clear();
    }
    // A screen point inside main's client area.
    POINT InClient(int x, int y) {
        POINT p{x, y};
        // Input is given in screen coordinates. Converting here keeps the tests free of the widths
        // of the frame and the caption.
        ClientToScreen(main_, &p);
        return p;
    }
    HWND main_;
};

// Follows one click through hit test, cursor and button messages, first in the client area and
// then on the caption.
TEST_F(InputTest, AClickReachesTheClientAreaInClientCoordinates) {
    POINT p = InClient(10, 20);
    session_.Click(p.x, p.y);
    session_.RunUntilIdle();
    // A click moves the pointer first, then presses and releases. Each of the three mouse messages
    // has its own hit test and cursor message before it, which gives 3 times 3, or nine, names.
    EXPECT_EQ(Log(main_, {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (Names{"NCHITTEST", "SETCURSOR", "MOUSEMOVE", "NCHITTEST", "SETCURSOR", "LBUTTONDOWN",
                     "NCHITTEST", "SETCURSOR", "LBUTTONUP"}));
    for (const Entry& e : Entries()) {
        if (e.message == WM_LBUTTONDOWN) {
            // The low word holds x and the high word y. They are the 10 and 20 handed to InClient,
            // so the screen position has been converted back for the window.
            EXPECT_EQ(LOWORD(e.lparam), 10);
            EXPECT_EQ(HIWORD(e.lparam), 20);
            // The button being pressed already counts as down in the key flags, and no Shift or
            // Ctrl is mixed in.
            EXPECT_EQ(e.wparam, MK_LBUTTON);
        }
    }
    // A click on the caption is non-client.
    Clear();
    RECT r;
    GetWindowRect(main_, &r);
    // 60 pixels from the left clears the system-menu box, and 3 below the frame clears the sizing
    // edge, so the hit lands on the caption itself.
    session_.Click(r.left + 60, r.top + GetSystemMetrics(SM_CYFRAME) + 3);
    session_.RunUntilIdle();
    EXPECT_EQ(Log(main_, {WM_NCLBUTTONDOWN, WM_LBUTTONDOWN}), (Names{"NCLBUTTONDOWN"}));
}

// The second press of a pair turns into WM_LBUTTONDBLCLK only for a class with CS_DBLCLKS;
// elsewhere it stays an ordinary press.
TEST_F(InputTest, DoubleClicksNeedTheClassStyleInTheClientArea) {
    // This window lies clear of main, which ends at (400, 300), so the double click at (550, 450)
    // hits its middle and nothing else.
    HWND plain = Create("plain", WS_POPUP | WS_VISIBLE, 500, 400, 100, 100, 0, 0, "RecPlain");
    session_.RunUntilIdle();
    POINT p = InClient(5, 5);
    session_.DoubleClick(p.x, p.y);
    session_.DoubleClick(550, 450);
    session_.RunUntilIdle();
    EXPECT_EQ(Log(main_, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (Names{"LBUTTONDOWN", "LBUTTONDBLCLK"}));
    EXPECT_EQ(Log(plain, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (Names{"LBUTTONDOWN", "LBUTTONDOWN"}));
    // Too slow is two clicks.
    Clear();
    session_.Click(p.x, p.y);
    // Both clicks fall on the same point, so time alone separates them: 10 ms past the limit is
    // enough to make the second an ordinary press.
    session_.RunFor(GetDoubleClickTime() + 10);
    session_.Click(p.x, p.y);
    session_.RunUntilIdle();
    EXPECT_EQ(Log(main_, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (Names{"LBUTTONDOWN", "LBUTTONDOWN"}));
}

TEST_F(InputTest, ClickingAnInactiveWindowActivatesItFirst) {
    HWND other = Create("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 400, 200, 150);
    session_.RunUntilIdle();
    // The window created last has taken the activation. Were main still active, the click would
    // bring no WM_ACTIVATE and the test would prove nothing.
    ASSERT_EQ(GetActiveWindow(), other);
    Clear();
    POINT p = InClient(10, 10);
    session_.Click(p.x, p.y);
    session_.RunUntilIdle();
    EXPECT_EQ(GetActiveWindow(), main_);
    // The window is asked first, then activated, and the press still arrives afterwards: the click
    // that activates is not swallowed.
    EXPECT_EQ(Log(main_, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
              (Names{"MOUSEACTIVATE", "ACTIVATE", "LBUTTONDOWN"}));
    for (const Entry& e : Entries()) {
        // The window is checked too, because the one losing the activation gets a WM_ACTIVATE of
        // its own with another wparam. WA_CLICKACTIVE tells a mouse activation from one made by a
        // call.
        if (e.message == WM_ACTIVATE && e.window == main_) {
            EXPECT_EQ(e.wparam, WA_CLICKACTIVE);
        }
    }
}

// Two clicks on overlapping children: the first falls through a window that answers HTTRANSPARENT
// to the sibling below, the second through a disabled child to the parent.
TEST_F(InputTest, TransparentAndDisabledWindowsLetTheClickThrough) {
    HWND under = Create("under", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, main_, 1);
    HWND glass = Create("glass", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main_, 2);
    // A later child starts below its earlier siblings. Without raising glass, the click would
    // reach under directly and the transparent answer would not matter.
    SetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Handle(glass, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NCHITTEST) return HTTRANSPARENT;
        // An empty optional leaves the message to the window's usual handling; a value would be
        // the final answer.
        return std::nullopt;
    });
    HWND off = Create("off", WS_CHILD | WS_VISIBLE | WS_DISABLED, 200, 0, 50, 50, main_, 3);
    session_.RunUntilIdle();
    Clear();
    POINT p = InClient(10, 10);
    EXPECT_EQ(WindowFromPoint(p), under);
    session_.Click(p.x, p.y);
    // The disabled child covers x from 200 to 250 and y from 0 to 50 in main's client area, so
    // (210, 10) lies inside it.
    POINT q = InClient(210, 10);
    EXPECT_EQ(WindowFromPoint(q), main_);
    session_.Click(q.x, q.y);
    session_.RunUntilIdle();
    EXPECT_EQ(Log(under, {WM_LBUTTONDOWN}).size(), 1u);
    // The parent heard of the press on its child, at its own coordinates.
    int told = 0;
    for (const Entry& e : Entries()) {
        // WM_PARENTNOTIFY also reports other events of a child, and its wparam says which, so the
        // press has to be picked out.
        if (e.window == main_ && e.message == WM_PARENTNOTIFY && e.wparam == WM_LBUTTONDOWN) {
            EXPECT_EQ(LOWORD(e.lparam), 10);
            ++told;
        }
    }
    // Two clicks but one notice: the second press goes to main itself, and a window is not its own
    // parent.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Log(glass, {WM_LBUTTONDOWN}).size(), 0u);
    // The disabled child is passed over before any hit test, so it does not even see WM_NCHITTEST.
    EXPECT_EQ(Log(off, {WM_LBUTTONDOWN, WM_NCHITTEST}).size(), 0u);
    EXPECT_EQ(Log(main_, {WM_LBUTTONDOWN}).size(), 1u);
}

// Counts beeps of whatever kind. It lives on the stack of a test, so it has to be removed as an
// observer before that test returns.
struct BeepCounter : win::user::Observer {
    int beeps = 0;
    void Beep(UINT) override { ++beeps; }
};

TEST_F(InputTest, ADisabledWindowBeepsAtAClickAndHearsNothing) {
    BeepCounter counter;
    win::user::AddObserver(&counter);
    // EnableWindow answers whether the window was disabled before the call: no the first time, yes
    // the second.
    EXPECT_FALSE(EnableWindow(main_, FALSE));
    EXPECT_TRUE(EnableWindow(main_, FALSE));  // already disabled
    // The second call changed nothing, so it sent no further WM_ENABLE.
    EXPECT_EQ(Log(main_, {WM_ENABLE}), (Names{"ENABLE"}));
    POINT p = InClient(10, 10);
    session_.Click(p.x, p.y);
    session_.RunUntilIdle();
    // The click consists of a move, a press and a release, yet beeps once.
    EXPECT_EQ(counter.beeps, 1);
    EXPECT_TRUE(Log(main_, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    EXPECT_TRUE(EnableWindow(main_, TRUE));
    EXPECT_TRUE(IsWindowEnabled(main_));
    // The checks between adding and removing are all EXPECT. A failing ASSERT would leave the
    // function early and skip this line, with a pointer to a dead local still registered.
    win::user::RemoveObserver(&counter);
}

// While main holds the capture, a click on another window goes to main; after the release the same
// click reaches the window under the pointer.
TEST_F(InputTest, CaptureTakesTheMouseWhereverItIs) {
    HWND other = Create("other", WS_POPUP | WS_VISIBLE, 600, 500, 100, 100);
    session_.RunUntilIdle();
    SetActiveWindow(main_);
    // SetCapture answers the window that held the capture before, here none.
    EXPECT_EQ(SetCapture(main_), 0);
    EXPECT_EQ(GetCapture(), main_);
    Clear();
    // (650, 550) is the middle of the other window, which covers 600 to 700 by 500 to 600.
    session_.Click(650, 550);
    session_.RunUntilIdle();
    EXPECT_TRUE(Log(other).empty());
    // WM_SETCURSOR is in the filter but not in the list: with the mouse captured, the window is
    // not asked to set the cursor.
    EXPECT_EQ(Log(main_, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_SETCURSOR}),
              (Names{"MOUSEMOVE", "LBUTTONDOWN", "LBUTTONUP"}));
    POINT expected{650, 550};
    ScreenToClient(main_, &expected);
    for (const Entry& e : Entries()) {
        if (e.message == WM_LBUTTONDOWN) {
            // Under capture a position may lie outside the client area, to the left or above as
            // well, so the two halves are read as signed numbers.
            EXPECT_EQ(LoSigned(e.lparam), expected.x);
            EXPECT_EQ(HiSigned(e.lparam), expected.y);
        }
    }
    ReleaseCapture();
    Clear();
    session_.Click(650, 550);
    session_.RunUntilIdle();
    EXPECT_EQ(Log(other, {WM_LBUTTONDOWN}).size(), 1u);
    POINT now;
    // The pointer stays where the last click put it; capture decides who gets the messages, not
    // where the pointer is.
    GetCursorPos(&now);
    EXPECT_EQ(now.x, 650);
}

// Keys typed as text or named as combinations go to the focused child, while its parent hears none
// of them.
TEST_F(InputTest, KeysGoToTheFocusAndTranslateToCharacters) {
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main_, 1);
    // SetFocus answers the window that had the focus before, which is main because it is active.
    EXPECT_EQ(SetFocus(child), main_);
    Clear();
    std::string typed;
    // Collects the characters and returns an empty optional throughout, so the keys are still
    // handled as usual. GetKeyState is negative while a key is down; the Shift press comes from
    // the capital B.
    Handle(child, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CHAR) typed.push_back(static_cast<char>(wp));
        if (m == WM_KEYDOWN && wp == VK_SHIFT) {
            EXPECT_LT(GetKeyState(VK_SHIFT), 0);
        }
        return std::nullopt;
    });
    session_.Type("aB1 ");
    session_.Type("\xE3\x81\x82");  // HIRAGANA A: two bytes in code page 932
    session_.RunUntilIdle();
    // A double-byte character arrives as two WM_CHAR messages, lead byte first, so the three UTF-8
    // bytes E3 81 82 end up as 82 A0 behind "aB1 ".
    EXPECT_EQ(typed, std::string("aB1 \x82\xA0"));
    EXPECT_TRUE(Log(main_, {WM_KEYDOWN, WM_CHAR}).empty());
    // Typing B must also let Shift go again, or the keys that follow would be read as shifted.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    Clear();
    ASSERT_TRUE(session_.Key("ctrl+o"));
    // An unknown key name is refused as a whole. The log below holds one combination, so no Ctrl
    // press was queued for this one.
    EXPECT_FALSE(session_.Key("ctrl+nosuchkey"));
    session_.RunUntilIdle();
    // Ctrl goes down, then O, whose press gives the character; they come up in the opposite order.
    EXPECT_EQ(Log(child, {WM_KEYDOWN, WM_KEYUP, WM_CHAR}),
              (Names{"KEYDOWN", "KEYDOWN", "CHAR", "KEYUP", "KEYUP"}));
    // Ctrl keeps the low five bits of the letter: 0x6F for o becomes 0x0F.
    EXPECT_EQ(typed.back(), '\x0F');  // Ctrl+O
}

TEST_F(InputTest, AltF4ClosesTheWindowThroughSysCommand) {
    Clear();
    ASSERT_TRUE(session_.Key("alt+f4"));
    session_.RunUntilIdle();
    // The first WM_SYSKEYDOWN is Alt itself, the second F4. The default handling then turns the
    // key into a system command, that into WM_CLOSE, and that into the window's destruction.
    EXPECT_EQ(Log(main_, {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              (Names{"SYSKEYDOWN", "SYSKEYDOWN", "SYSCOMMAND", "CLOSE", "DESTROY"}));
    EXPECT_FALSE(IsWindow(main_));
}

// Follows invalid rectangles from InvalidateRect to the rcPaint of the paint they lead to.
TEST_F(InputTest, PaintingFollowsTheUpdateRegion) {
    std::vector<RECT> painted;
    Handle(main_, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        // BeginPaint empties the update region. Without it WM_PAINT would be made again and again,
        // and running until idle would not end.
        BeginPaint(h, &ps);
        painted.push_back(ps.rcPaint);
        EndPaint(h, &ps);
        return 0;
    });
    RECT a{10, 10, 20, 20}, b{50, 5, 60, 30};
    InvalidateRect(main_, &a, FALSE);
    InvalidateRect(main_, &b, FALSE);
    RECT u;
    // The answer is the box around both rectangles: left 10 and bottom values 20 and 30 give 10
    // and 30, right is 60, and top is 5 from the second one.
    EXPECT_TRUE(GetUpdateRect(main_, &u, FALSE));
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.right, 60);
    EXPECT_EQ(u.bottom, 30);
    session_.RunUntilIdle();
    // Two invalidations before the queue runs are gathered into one paint.
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].top, 5);
    EXPECT_FALSE(GetUpdateRect(main_, &u, FALSE));

    InvalidateRect(main_, nullptr, FALSE);
    // Validating takes the request back before it turns into a message, so the count below stays
    // at one.
    ValidateRect(main_, nullptr);
    session_.RunUntilIdle();
    EXPECT_EQ(painted.size(), 1u);

    // A part outside the client area is cut away; UpdateWindow paints at once.
    RECT far{-50, -50, 5, 5};
    InvalidateRect(main_, &far, FALSE);
    // The queue is not run after this call, so the second paint must happen inside it. The
    // rectangle from -50 to 5 is cut to 0 to 5.
    UpdateWindow(main_);
    ASSERT_EQ(painted.size(), 2u);
    EXPECT_EQ(painted[1].left, 0);
    EXPECT_EQ(painted[1].right, 5);
}

TEST_F(InputTest, ChildrenAndSiblingsClipAsTheirStylesSay) {
    // A popup without a border has its client area at its window's corner. At (0, 0), client and
    // screen coordinates are therefore the same, and it covers main from (100, 100) to (200, 200).
    HWND clipping = Create("clipping", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 200, 200);
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, clipping, 1);
    // The child covers 0 to 100 both ways and this one 50 to 150, so they share the square from 50
    // to 100, where the points at 60 lie.
    HWND sibling =
        Create("sibling", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 50, 50, 100, 100, clipping, 2);
    session_.RunUntilIdle();
    // Takes a screen point and tells whether a fresh DC of the window could draw there. Nothing is
    // drawn: with no clip region selected, PtVisible reports what window clipping leaves visible.
    auto painted_at = [&](HWND h, int x, int y) {
        HDC dc = GetDC(h);
        POINT p{x, y};
        ScreenToClient(h, &p);
        BOOL visible = PtVisible(dc, p.x, p.y);
        ReleaseDC(h, dc);
        return visible != FALSE;
    };
    // The parent does not draw over its children.
    EXPECT_FALSE(painted_at(clipping, 10, 10));
    EXPECT_TRUE(painted_at(clipping, 180, 10));
    // The later sibling lies under the first one and, with WS_CLIPSIBLINGS, stays out of it.
    EXPECT_FALSE(painted_at(sibling, 60, 60));
    EXPECT_TRUE(painted_at(sibling, 120, 120));
    // The first child has no WS_CLIPSIBLINGS: it draws over the other one.
    EXPECT_TRUE(painted_at(child, 60, 60));
    // Top-level windows always clip each other: main (at 100, 100) is under `clipping`.
    EXPECT_FALSE(painted_at(main_, 150, 150));
}

// A popup inside main moves away, and the place it leaves has to be erased and painted by main.
TEST_F(InputTest, MovingAWindowUncoversWhatLiesUnder) {
    HWND over = Create("over", WS_POPUP | WS_VISIBLE, 150, 150, 50, 50);
    session_.RunUntilIdle();
    Clear();
    // The log is read before the queue runs, so an erase found there happened inside this call.
    MoveWindow(over, 600, 600, 50, 50, TRUE);
    // The uncovered part of main is erased at once and painted from the queue.
    EXPECT_EQ(Log(main_, {WM_ERASEBKGND}), (Names{"ERASEBKGND"}));
    RECT u;
    ASSERT_TRUE(GetUpdateRect(main_, &u, FALSE));
    POINT origin{150, 150};
    ScreenToClient(main_, &origin);
    // Main is invalid exactly where the popup stood, in main's client coordinates and 50 pixels
    // wide, and not over its whole area.
    EXPECT_EQ(u.left, origin.x);
    EXPECT_EQ(u.top, origin.y);
    EXPECT_EQ(u.right, origin.x + 50);
    session_.RunUntilIdle();
    EXPECT_EQ(Log(main_, {WM_PAINT}), (Names{"PAINT"}));
}

TEST_F(InputTest, TheDesktopAndBackgroundsAreDrawnOnTheScreen) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    // A system colour is given as a class background by its index plus one, since index 0 would
    // otherwise look like no brush at all.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_ACTIVECAPTION + 1);
    wc.lpszClassName = "Blue";
    ASSERT_TRUE(RegisterClass(&wc));
    CreateWindow("Blue", "", WS_POPUP | WS_VISIBLE, 400, 400, 40, 40, 0, 0, 0, nullptr);
    session_.RunUntilIdle();
    const win::gdi::Surface& screen = win::gdi::Screen();
    // (5, 5) is outside both windows, so the desktop shows; (410, 410) lies within the new window,
    // which runs from 400 to 440.
    EXPECT_EQ(screen.Pixel(5, 5), GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(screen.Pixel(410, 410), GetSysColor(COLOR_ACTIVECAPTION));
}

// Paints a red strip at the top of a window and scrolls it down, then looks at the pixels on the
// screen and at the update region.
TEST_F(InputTest, ScrollWindowMovesPixelsAndInvalidatesTheStrip) {
    HWND view = Create("view", WS_POPUP | WS_VISIBLE, 500, 0, 100, 100);
    session_.RunUntilIdle();
    HDC dc = GetDC(view);
    RECT top{0, 0, 100, 10};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &top, red);
    DeleteObject(red);
    ReleaseDC(view, dc);
    ScrollWindow(view, 0, 20, nullptr, nullptr);
    const win::gdi::Surface& screen = win::gdi::Screen();
    // The strip filled rows 0 to 9, so after a move by 20 it fills 20 to 29. The window's top is
    // at 0, so its rows are also screen rows.
    EXPECT_EQ(screen.Pixel(550, 25), RGB(255, 0, 0));  // moved down by 20
    RECT u;
    ASSERT_TRUE(GetUpdateRect(view, &u, FALSE));
    // Rows 0 to 20 have been uncovered across the full width of 100. They are marked for painting,
    // which is left to the queue.
    EXPECT_EQ(u.top, 0);
    EXPECT_EQ(u.bottom, 20);
    EXPECT_EQ(u.right, 100);
}

// Takes main through icon, refused restore, restore, maximise and hide. The steps build on each
// other, so their order matters.
TEST_F(InputTest, ShowCommandsMinimiseMaximiseAndRestore) {
    RECT before;
    GetWindowRect(main_, &before);
    ShowWindow(main_, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(main_));
    // SW_SHOWMINIMIZED keeps the activation on the window it turns into an icon.
    EXPECT_EQ(GetActiveWindow(), main_);
    RECT icon;
    GetWindowRect(main_, &icon);
    EXPECT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXICON));
    // The icon stands in the bottom row: its top is no further than one icon spacing from the
    // lower edge of the screen.
    EXPECT_GE(icon.top, GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYICONSPACING));

    // A window that answers WM_QUERYOPEN with 0 stays an icon.
    Handle(main_, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_QUERYOPEN) return 0;
        return std::nullopt;
    });
    ShowWindow(main_, SW_SHOWNORMAL);
    EXPECT_TRUE(IsIconic(main_));
    Handle(main_, nullptr);
    // The refusing handler has to go before SW_RESTORE, which would otherwise be turned down as
    // well. This one passes every message on.
    Handle(main_,
           [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return std::nullopt; });
    ShowWindow(main_, SW_RESTORE);
    EXPECT_FALSE(IsIconic(main_));
    RECT after;
    GetWindowRect(main_, &after);
    // Being an icon must not lose the old rectangle.
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.bottom, before.bottom);

    // Maximising asks for the sizes.
    Handle(main_, [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m != WM_GETMINMAXINFO) return std::nullopt;
        // The lparam points at the structure of the caller, so writing through it is the answer.
        auto* mmi = LParamTo<MINMAXINFO>(lp);
        mmi->ptMaxSize = POINT{400, 300};
        mmi->ptMaxPosition = POINT{20, 10};
        return 0;
    });
    Clear();
    ShowWindow(main_, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(main_));
    GetWindowRect(main_, &after);
    // Position (20, 10) and size 400 by 300 give a right edge of 420 and a bottom of 310.
    EXPECT_EQ(after.left, 20);
    EXPECT_EQ(after.right, 420);
    EXPECT_EQ(after.bottom, 310);
    bool maximised_size = false;
    for (const Entry& e : Entries()) {
        if (e.message == WM_SIZE && e.wparam == SIZE_MAXIMIZED) maximised_size = true;
    }
    EXPECT_TRUE(maximised_size);

    // SW_SHOWMINNOACTIVE leaves the active window alone; SW_HIDE hides.
    HWND other = Create("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    ShowWindow(main_, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(IsIconic(main_));
    EXPECT_EQ(GetActiveWindow(), other);
    // ShowWindow answers whether the window was visible before: yes for the first hide, no for the
    // second.
    EXPECT_TRUE(ShowWindow(other, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(other));
    EXPECT_FALSE(ShowWindow(other, SW_HIDE));
    CloseWindow(other);  // minimises, as the old call did
    EXPECT_TRUE(IsIconic(other));
}

// Minimising passes the activation to another open window; with none left, the icon keeps it and
// can be reached by keys.
TEST_F(InputTest, MinimisingTheOnlyWindowLeavesItsIconActiveAndItsSystemMenuAtHand) {
    HWND other = Create("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    session_.RunUntilIdle();
    // Another window takes the activation; the last one to go keeps it as an icon.
    ShowWindow(other, SW_MINIMIZE);
    EXPECT_EQ(GetActiveWindow(), main_);
    SetActiveWindow(main_);
    // The other window is already an icon, so there is nothing open to hand the activation to.
    ShowWindow(main_, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(main_));
    EXPECT_EQ(GetActiveWindow(), main_);
    // The keys reach it: Alt+Space opens its system menu, where R restores it.
    bool given = false;
    // Supplies R once, while the program is running and the menu is up. The flag makes later calls
    // report that there is nothing more to give.
    session_.SetDriver([&] {
        if (given) return false;
        given = true;
        return session_.Key("r");
    });
    session_.Key("alt+space");
    session_.RunUntilIdle();
    EXPECT_TRUE(given);
    EXPECT_FALSE(IsIconic(main_));
    EXPECT_EQ(GetActiveWindow(), main_);
}

// The maximised rectangle is made equal to the normal one, so the state changes while the size
// does not.
TEST_F(InputTest, MaximisedToItsOwnSizeAWindowStillHearsWMSizeAndKeepsItsPixels) {
    RECT r;
    GetWindowRect(main_, &r);
    Handle(main_, [r](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m != WM_GETMINMAXINFO) return std::nullopt;
        auto* mmi = LParamTo<MINMAXINFO>(lp);
        mmi->ptMaxSize = POINT{r.right - r.left, r.bottom - r.top};
        mmi->ptMaxPosition = POINT{r.left, r.top};
        return 0;
    });
    Clear();
    ShowWindow(main_, SW_SHOWMAXIMIZED);
    ShowWindow(main_, SW_RESTORE);
    std::vector<WPARAM> sizes;
    for (const Entry& e : Entries()) {
        if (e.message == WM_SIZE && e.window == main_) sizes.push_back(e.wparam);
    }
    // WM_SIZE reports the change of state as well, so it comes twice although width and height
    // stay the same.
    EXPECT_EQ(sizes, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_RESTORED}));
    // Only the frame changed: the client area is not painted again.
    RECT u;
    // The queue has not run since the two calls, so a repaint they asked for would still be
    // pending here and show up.
    EXPECT_FALSE(GetUpdateRect(main_, &u, FALSE));
}

TEST_F(InputTest, AChildThatPaintedItselfIsNotPaintedOverByItsParent) {
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, main_, 1);
    // Each fills its whole client area with its colour.
    auto fill = [](COLORREF colour) {
        return [colour](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT) return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH brush = CreateSolidBrush(colour);
            // Larger than either client area on purpose; the DC from BeginPaint clips the fill to
            // what needs painting.
            RECT all{0, 0, 400, 400};
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            EndPaint(h, &ps);
            return 0;
        };
    };
    Handle(main_, fill(RGB(0, 0, 255)));
    Handle(child, fill(RGB(255, 0, 0)));
    session_.RunUntilIdle();
    // The parent (without WS_CLIPCHILDREN) waits to be painted, and the child paints
    // itself first, as a control does when it is enabled.
    InvalidateRect(main_, nullptr, TRUE);
    // The child is painted now while main's own paint still waits, so main paints last and could
    // cover it.
    UpdateWindow(child);
    session_.RunUntilIdle();
    POINT p = InClient(30, 30);
    // (30, 30) lies in the child, which covers 10 to 50, and has to end up red whatever main
    // painted after it. (100, 100) is main alone and shows that main did paint.
    EXPECT_EQ(win::gdi::Screen().Pixel(p.x, p.y), RGB(255, 0, 0));
    POINT outside = InClient(100, 100);
    EXPECT_EQ(win::gdi::Screen().Pixel(outside.x, outside.y), RGB(0, 0, 255));
}

// The drop looks for a window that accepts files, starting at the one under the point and going up
// to its parents.
TEST_F(InputTest, DroppedFilesGoToAWindowThatTakesThem) {
    HWND child = Create("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, main_, 1);
    POINT p = InClient(10, 10);
    EXPECT_FALSE(win::shell::DropFiles({"C:\\A.BMP"}, p));  // nobody accepts files yet
    DragAcceptFiles(main_, TRUE);
    HDROP drop = 0;
    Handle(main_, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        // The handle is kept rather than finished here, so that it can be queried after the
        // message; DragFinish below ends it.
        if (m == WM_DROPFILES) drop = wp;
        return std::nullopt;
    });
    ASSERT_TRUE(win::shell::DropFiles({"C:\\PICS\\A.BMP", "C:\\B.BMP"}, p));
    session_.RunUntilIdle();
    EXPECT_TRUE(Log(child, {WM_DROPFILES}).empty());  // the ancestor takes it
    ASSERT_TRUE(drop);
    // Index 0xFFFF asks for the number of files instead of a name.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 2u);
    char name[8];
    // Eight bytes hold seven characters and the closing zero, so the name is cut after "C:\\PICS"
    // and 7 is the answer.
    EXPECT_EQ(DragQueryFile(drop, 0, name, sizeof name), 7u);
    EXPECT_STREQ(name, "C:\\PICS");
    // Without a buffer the answer is the full length, 7 for the folder, 1 for the backslash and 5
    // for the file name.
    EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 13u);
    // Two files have the indexes 0 and 1, so 2 is past the end and gives nothing.
    EXPECT_EQ(DragQueryFile(drop, 2, name, sizeof name), 0u);
    POINT at;
    // True means that the drop fell in the client area; the point is given in the client
    // coordinates of main.
    EXPECT_TRUE(DragQueryPoint(drop, &at));
    EXPECT_EQ(at.x, 10);
    DragFinish(drop);
    // Once finished, the handle no longer stands for a list of files.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);
}

TEST_F(InputTest, TheClipboardOwnsWhatItIsGiven) {
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6);
    ASSERT_TRUE(text);
    // A refused handle still belongs to the caller, which is why the same memory can be offered
    // again below.
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), 0);  // not open
    ASSERT_TRUE(OpenClipboard(main_));
    EXPECT_FALSE(OpenClipboard(main_));
    // Emptying makes the window that opened the clipboard its owner; SetClipboardData relies on
    // this having been done.
    EXPECT_TRUE(EmptyClipboard());
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 24, nullptr);
    // From here on the memory belongs to the clipboard and must not be freed by the test. The
    // bitmap follows in the next call.
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
    EXPECT_TRUE(CloseClipboard());
    // Ownership outlasts the closing, unlike the right to read the data.
    EXPECT_EQ(GetClipboardOwner(), main_);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_PALETTE));
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0);  // only while open
    ASSERT_TRUE(OpenClipboard(0));
    // The very handle that was given comes back, not a copy, so it is good only until the
    // clipboard is emptied.
    EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap);
    BITMAP info;
    EXPECT_NE(GetObject(bitmap, sizeof info, &info), 0);
    // Emptying frees what was there and tells the owner.
    EXPECT_TRUE(EmptyClipboard());
    // Zero from GetObject and from GlobalSize shows that both handles are dead.
    EXPECT_EQ(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(GlobalSize(text), 0u);
    // One message in all: at the first emptying main did not own anything yet.
    EXPECT_EQ(Log(main_, {WM_DESTROYCLIPBOARD}), (Names{"DESTROYCLIPBOARD"}));
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
}

}  // namespace
}  // namespace testing_user

namespace testing_user {
namespace {

TEST_F(InputTest, AltAloneAndAltWithALetterAskForTheMenu) {
    std::vector<std::pair<WPARAM, LPARAM>> menus;
    Handle(main_, [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        // Answered here, so that no menu loop starts.
        if (m == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_KEYMENU) {
            menus.emplace_back(wp, lp);
            return 0;
        }
        return std::nullopt;
    });
    ASSERT_TRUE(session_.Key("alt"));
    ASSERT_TRUE(session_.Key("alt+f"));
    session_.RunUntilIdle();
    ASSERT_EQ(menus.size(), 2u);
    // Alt pressed and let go alone carries no character; with a letter, the lparam tells the menu
    // which item to open.
    EXPECT_EQ(menus[0].second, 0);    // Alt alone
    EXPECT_EQ(menus[1].second, 'f');  // Alt+F: the mnemonic
}

TEST_F(InputTest, ExitWindowsAsksEveryWindowAndEndsTheLoops) {
    HWND other = Create("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 0, 100, 100);
    bool refuse = true;
    Handle(other, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The flag is taken by reference, so the same handler refuses in the first round and
        // agrees in the second.
        if (m == WM_QUERYENDSESSION) return refuse ? 0 : 1;
        return std::nullopt;
    });
    Clear();
    win::session::RequestRestart(false);
    EXPECT_FALSE(ExitWindows(EW_RESTARTWINDOWS, 0));
    EXPECT_FALSE(win::user::SessionOver());
    EXPECT_FALSE(win::session::RestartRequested());
    std::vector<std::string> order = LogAll({WM_QUERYENDSESSION, WM_ENDSESSION});
    // The refusal ends the questions at once: main is not asked. The window that had been asked is
    // still told how it ended.
    EXPECT_EQ(order, (Names{"QUERYENDSESSION@other", "ENDSESSION@other"}));
    refuse = false;
    Clear();
    EXPECT_TRUE(ExitWindows(EW_RESTARTWINDOWS, 0));
    // All the questions come before the first WM_ENDSESSION, since a later window could still
    // refuse.
    EXPECT_EQ(LogAll({WM_QUERYENDSESSION, WM_ENDSESSION}),
              (Names{"QUERYENDSESSION@other", "QUERYENDSESSION@main", "ENDSESSION@other",
                     "ENDSESSION@main"}));
    EXPECT_TRUE(win::session::RestartRequested());
    // The request is kept outside the fixture, so it is put back for the tests that follow.
    win::session::RequestRestart(false);
    MSG m;
    // GetMessage answers as it does for WM_QUIT, which makes an ordinary message loop end.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
}

}  // namespace
}  // namespace testing_user

namespace testing_user {
namespace {

TEST_F(InputTest, TheSystemCursorsHavePictures) {
    HDC dc = GetDC(0);
    RECT r{0, 0, 100, 40};
    // The grey patch gives a known ground, so a transparent pixel can be told from a drawn one. A
    // stock brush needs no deleting.
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_TRUE(DrawIcon(dc, 10, 0, LoadCursor(0, IDC_ARROW)));
    EXPECT_TRUE(DrawIcon(dc, 50, 0, LoadCursor(0, IDC_WAIT)));
    EXPECT_TRUE(DrawIcon(dc, 0, 20, LoadCursor(0, IDC_CROSS)));
    // A null cursor is refused and draws nothing.
    EXPECT_FALSE(DrawIcon(dc, 0, 0, 0));
    ReleaseDC(0, dc);
    const win::gdi::Surface& screen = win::gdi::Screen();
    EXPECT_EQ(screen.Pixel(10, 0), RGB(0, 0, 0));        // the arrow's tip
    EXPECT_EQ(screen.Pixel(11, 3), RGB(255, 255, 255));  // inside it
    // The arrow starts at x 10, so this is column 20 of its picture, where the grey must show
    // through.
    EXPECT_EQ(screen.Pixel(30, 3), RGB(128, 128, 128));  // beside it, the screen
}

}  // namespace
}  // namespace testing_user

namespace testing_user {
namespace {

// Has no main window, so nothing but the parent and child under test is on the screen.
class ClipChildrenShowTest : public UserTest {};

TEST_F(ClipChildrenShowTest, ChildrenOfAClippingWindowPaintWhenItIsFirstShown) {
    // The same count is expected without and with WS_CLIPCHILDREN.
    for (DWORD style : {DWORD{0}, DWORD{WS_CLIPCHILDREN}}) {
        HWND parent = Create("parent", WS_OVERLAPPEDWINDOW | style, 10, 10, 300, 200);
        HWND child = Create("child", WS_CHILD | WS_VISIBLE, 5, 5, 100, 50, parent, 1);
        // The parent is still hidden, so its child cannot be seen either, whatever its own style
        // says. Messages from creation are run off here.
        session_.RunUntilIdle();
        Clear();
        ShowWindow(parent, SW_SHOWNORMAL);
        // Paints the parent at once. The child's area must still be painted, exactly once, by the
        // time the queue is empty.
        UpdateWindow(parent);
        session_.RunUntilIdle();
        auto paints = Log(child, {WM_PAINT});
        EXPECT_EQ(paints.size(), 1u) << "style " << style;
        // Takes the child with it, so the next style starts with an empty screen.
        DestroyWindow(parent);
    }
}

}  // namespace
}  // namespace testing_user
