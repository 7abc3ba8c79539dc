// The ToolBar, the logo, the bar window and the dialogs' look.
#include "tests/common/golden.h"
#include "tests/look/look_fixture.h"

namespace look_test {
namespace {

class ToolBarTest : public LookTest {
  protected:
    // Registers with an empty settings file, so that a test can create the tool bar, logo and bar
    // windows straight away.
    ToolBarTest() { Register(); }
};

TEST_F(ToolBarTest, TwelveButtonsInSixGroupsPostTheirMenuCommands) {
    MakeHost(50, 50, 340, 60);
    ASSERT_EQ(CreateToolBar(host_), 0);
    session_.RunUntilIdle();
    EXPECT_TRUE(ToolBarShown);
    // In the order of ToolBarButtons. Buttons are 24 wide and step by 23 within a group, so
    // neighbours share a pixel column; a new group steps by 32, as from 45 to 77. Commands 105 and
    // 201 start grey because the fixture leaves FileShown FALSE.
    struct Case {
        WORD command;
        int x;
        const char* text;
        int kind;
    } cases[] = {
        {102, -1, "SI_OPEN_UP", kCustomButton},
        {105, 22, "SI_MARGE_GRAY", kCustomButton},
        {199, 45, "SI_EXIT_UP", kCustomButton},
        {201, 77, "SI_COPY_GRAY", kCustomButton},
        {301, 109, "SI_DEFVIEW_UP", kCustomButton},
        {302, 132, "SI_SMART_UP", kCustomButton},
        {304, 164, "SI_NOMAL_UP", kCustomGreenLampButton},
        {305, 187, "SI_ZOOM_UP", kCustomGreenLampButton},
        {306, 210, "SI_AUTO_UP", kCustomGreenLampButton},
        {701, 242, "SI_VIEW_UP", kCustomButton},
        {901, 274, "SI_Help_UP", kCustomButton},
        {999, 297, "SI_ABOUT_UP", kCustomButton},
    };
    for (int i = 0; i < kToolBarButtons; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        HWND button = ToolBarButtons[i];
        ASSERT_NE(button, 0);
        EXPECT_EQ(ToolBarButton(c.command), button);
        EXPECT_EQ(GetDlgCtrlID(button), c.command);
        // The low byte of the window style carries the control's kind.
        EXPECT_EQ(GetWindowLong(button, GWL_STYLE) & 0xFF, c.kind);
        EXPECT_EQ(Text(button), c.text);
        RECT r;
        GetWindowRect(button, &r);
        RECT host = ClientOnScreen(host_);
        EXPECT_EQ(r.left - host.left, c.x);
        // The top border row lies just above the host's client area. A size of 24 x 22 leaves one
        // pixel on each side of a 22 x 20 picture.
        EXPECT_EQ(r.top - host.top, -1);
        EXPECT_EQ(r.right - r.left, 24);
        EXPECT_EQ(r.bottom - r.top, 22);
        // Disabled buttons are not clicked. For the others the click must post exactly one
        // command, the button's own id.
        if (IsWindowEnabled(button)) {
            session_.Click(Centre(button).x, Centre(button).y);
            session_.RunUntilIdle();
            EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{c.command});
        }
    }
    EXPECT_FALSE(IsWindowEnabled(ToolBarButton(105)));
    EXPECT_FALSE(IsWindowEnabled(ToolBarButton(201)));
    // Shown on a visible MainWindow (command 302 repaints it): the grey buttons show.
    InvalidateRect(host_, nullptr, TRUE);
    UpdateWindow(host_);
    session_.RunUntilIdle();
    EXPECT_EQ(ScreenPixel(ToolBarButton(105), 5, 21), RGB(0, 0, 0));  // its bottom edge
}

TEST_F(ToolBarTest, ShowingTheToolBarChecksItsMenuCommand) {
    host_ = CreateWindow("LookHost", "main", WS_OVERLAPPEDWINDOW, 20, 20, 360, 120, 0, 0, Instance,
                         nullptr);
    HMENU menu = LoadMenu(Instance, "MENU_1");
    ASSERT_NE(menu, 0);
    SetMenu(host_, menu);
    // Cleared first, so that the check found below can only come from CreateToolBar.
    CheckMenuItem(menu, 302, MF_BYCOMMAND | MF_UNCHECKED);
    ASSERT_EQ(CreateToolBar(host_), 0);
    EXPECT_EQ(GetMenuState(menu, 302, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
}

// Mode 1 lights 304, mode 2 lights 305 and mode 0 lights 306; window word 0 of each lamp button
// holds its state. CreateToolBar takes the lamps and the enabled state from the globals, so they
// are set before it is called.
TEST_F(ToolBarTest, TheModeLampsFollowDisplayModeAndTheGreyButtonsAFileShown) {
    struct Case {
        int mode;
        BOOL file_shown;
        WORD normal, zoom, automatic;
    } cases[] = {
        {1, FALSE, 1, 0, 0},
        {2, TRUE, 0, 1, 0},
        {0, FALSE, 0, 0, 1},
        {7, TRUE, 0, 0, 0},  // not a mode: left as created
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DisplayMode = c.mode;
        FileShown = c.file_shown;
        MakeHost(50, 50, 340, 60);
        ASSERT_EQ(CreateToolBar(host_), 0);
        EXPECT_EQ(GetWindowWord(ToolBarButton(304), 0), c.normal);
        EXPECT_EQ(GetWindowWord(ToolBarButton(305), 0), c.zoom);
        EXPECT_EQ(GetWindowWord(ToolBarButton(306), 0), c.automatic);
        EXPECT_EQ(IsWindowEnabled(ToolBarButton(105)), c.file_shown);
        EXPECT_EQ(IsWindowEnabled(ToolBarButton(201)), c.file_shown);
        // Destroying the host destroys its child buttons too, so the next case starts with a fresh
        // set.
        DestroyWindow(host_);
        host_ = 0;
    }
}

// Paints the frame below the tool bar strip whatever ToolBarShown says, and without the black
// scroll lines.
LRESULT ToolBarHostProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PaintMainFrame(h, kToolBarHeight, FALSE, FALSE);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

TEST_F(ToolBarTest, GoldenOfTheToolBarOverThePatternedFrame) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ToolBarHostProc;
    wc.hInstance = Instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "ToolBarHost";
    RegisterClass(&wc);
    // Mode 0 is the one that lights 306, the lamp checked below.
    DisplayMode = 0;
    // As at start-up: the buttons are made before MainWindow is shown.
    host_ = CreateWindow("ToolBarHost", "", WS_POPUP, 30, 30, 330, 60, 0, 0, Instance, nullptr);
    ASSERT_EQ(CreateToolBar(host_), 0);
    ShowWindow(host_, SW_SHOWNORMAL);
    session_.RunUntilIdle();
    // Auto's lamp alone is lit.
    EXPECT_EQ(ScreenPixel(ToolBarButton(306), 5, 5), RGB(0, 255, 0));
    EXPECT_EQ(ScreenPixel(ToolBarButton(304), 5, 5), RGB(0, 128, 0));
    EXPECT_TRUE(
        mirevo::testing::MatchesGolden(test::ScreenPart(ClientOnScreen(host_)), "look_tool_bar"));
}

TEST_F(ToolBarTest, TheLogoStaysItsTimeCentredOnTheScreen) {
    MakeHost(50, 50, 100, 60);
    LogoTime = 1000;
    std::uint64_t start = session_.Now();
    LogoWindow = CreateWindow(kLogoClass, nullptr, WS_POPUPWINDOW | WS_VISIBLE, 0, 0, 0, 0, host_,
                              0, Instance, nullptr);
    ASSERT_NE(LogoWindow, 0);
    // Kept in a local because LogoWindow is 0 again once the logo has gone.
    HWND logo = LogoWindow;
    UpdateWindow(logo);
    // The close request arrives long before LogoTime has passed, and the logo must hold it back:
    // it is still there after 900 and gone after 900 + 300 = 1200.
    PostMessage(logo, WM_CLOSE, 0, 0);
    RECT r;
    GetWindowRect(logo, &r);
    // The window is created with an empty rectangle and sizes itself: the 400 x 200 picture plus a
    // one-pixel border on each side. Its left edge is at (1024 - 400) / 2 = 312 and its top at
    // 284.
    EXPECT_EQ(r.right - r.left, 402);
    EXPECT_EQ(r.bottom - r.top, 202);
    EXPECT_EQ(r.left, (1024 - 400) / 2);
    EXPECT_EQ(r.top, (768 - 200) / 2);
    session_.RunFor(900);
    EXPECT_TRUE(IsWindow(logo));
    EXPECT_TRUE(mirevo::testing::MatchesGolden(test::ScreenPart(r), "look_logo"));
    session_.RunFor(300);
    EXPECT_FALSE(IsWindow(logo));
    EXPECT_EQ(LogoWindow, 0);
    EXPECT_GE(session_.Now() - start, 1000u);
}

// With LogoTime 0 there is nothing to wait for, so the same early WM_CLOSE destroys the window at
// once.
TEST_F(ToolBarTest, WithoutALogoTimeTheFirstCloseEndsTheLogo) {
    MakeHost(50, 50, 100, 60);
    LogoTime = 0;
    LogoWindow = CreateWindow(kLogoClass, nullptr, WS_POPUPWINDOW | WS_VISIBLE, 0, 0, 0, 0, host_,
                              0, Instance, nullptr);
    HWND logo = LogoWindow;
    PostMessage(logo, WM_CLOSE, 0, 0);
    session_.RunUntilIdle();
    EXPECT_FALSE(IsWindow(logo));
}

TEST_F(ToolBarTest, TheBarIsASunkenWellWithAGreenBar) {
    MakeHost(50, 50, 300, 120);
    BarWindow = CreateWindow(kBarClass, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, host_, 0,
                             Instance, nullptr);
    ASSERT_NE(BarWindow, 0);
    session_.RunUntilIdle();
    RECT r;
    GetWindowRect(BarWindow, &r);
    // Created with an empty rectangle, the bar places itself 20 right of and 50 below the host's
    // corner at (50, 50).
    EXPECT_EQ(r.left, 50 + 20);
    EXPECT_EQ(r.top, 50 + 50);
    EXPECT_EQ(r.right - r.left, 232);
    EXPECT_EQ(r.bottom - r.top, 38);
    // Value 10 fills about 20 pixels from x = 15: x = 34 is green and x = 36 still light grey. The
    // pixels are read without running the session, so SetBarValue has to draw before it returns.
    SetBarValue(BarWindow, 10);
    EXPECT_EQ(ScreenPixel(BarWindow, 15 + 19, 19), RGB(0, 255, 0));
    EXPECT_EQ(ScreenPixel(BarWindow, 15 + 21, 19), kLight);
    EXPECT_EQ(ScreenPixel(BarWindow, 14, 19), kGrey);  // the inner well
    EXPECT_EQ(ScreenPixel(BarWindow, 0, 19), kWhite);
    DestroyWindow(BarWindow);
    // The global is cleared as the window is destroyed, not by the caller.
    EXPECT_EQ(BarWindow, 0);
}

TEST_F(ToolBarTest, DialogColoursLeaveMessageBoxesAndEditFieldsAlone) {
    HDC dc = GetDC(0);
    struct Case {
        WORD type;
        HBRUSH brush;
    } cases[] = {
        {CTLCOLOR_MSGBOX, 0},
        {CTLCOLOR_EDIT, 0},
        {CTLCOLOR_DLG, PatternBrush},
        {2, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))},  // list box
        {3, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))},  // button
        {6, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))},  // static
    };
    // Were the brush 0, the dialog row would expect the same as the rows that are left alone and
    // prove nothing.
    ASSERT_NE(PatternBrush, 0);
    for (const Case& c : cases) {
        // Set back for each case, so that TRANSPARENT from an earlier case cannot pass for this
        // one's result. The mode may change only when a brush is returned.
        SetBkMode(dc, OPAQUE);
        EXPECT_EQ(DialogColours(dc, MAKELPARAM(0, c.type)), c.brush) << c.type;
        EXPECT_EQ(GetBkMode(dc), c.brush ? TRANSPARENT : OPAQUE);
    }
    ReleaseDC(0, dc);
}

// Draws nothing of its own: BeginPaint erases with the class's light grey brush and validates the
// window. An edge seen on it can therefore only come from the subclass.
LRESULT PlainPaint(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

TEST_F(ToolBarTest, TheDialogSubclassAddsARaisedEdgeUntilItIsRemoved) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainPaint;
    wc.hInstance = Instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "DialogStandIn";
    RegisterClass(&wc);
    host_ = CreateWindow("DialogStandIn", "", WS_POPUP | WS_VISIBLE, 60, 60, 80, 50, 0, 0, Instance,
                         nullptr);
    session_.RunUntilIdle();
    EXPECT_EQ(ScreenPixel(host_, 10, 1), kLight);
    InstallDialogLook(host_);
    // The width grows from 80 to 90, so the right edge is looked for at x = 89 and 88; the raised
    // edge is two pixels thick.
    MoveWindow(host_, 60, 60, 90, 50, TRUE);  // WM_SIZE repaints all of it
    session_.RunUntilIdle();
    EXPECT_EQ(ScreenPixel(host_, 10, 0), kWhite);
    EXPECT_EQ(ScreenPixel(host_, 10, 1), kWhite);
    EXPECT_EQ(ScreenPixel(host_, 0, 10), kWhite);
    EXPECT_EQ(ScreenPixel(host_, 89, 10), kGrey);
    EXPECT_EQ(ScreenPixel(host_, 88, 10), kGrey);
    EXPECT_EQ(ScreenPixel(host_, 10, 49), kGrey);
    RemoveDialogLook(host_);
    // Removal must put back the very procedure that was there before the install.
    EXPECT_EQ(LongToProc(GetWindowLong(host_, GWL_WNDPROC)), ToFarProc(PlainPaint));
    // The edge already drawn stays on the screen until the window is erased and painted again.
    InvalidateRect(host_, nullptr, TRUE);
    session_.RunUntilIdle();
    EXPECT_EQ(ScreenPixel(host_, 10, 1), kLight);
}

}  // namespace
}  // namespace look_test
