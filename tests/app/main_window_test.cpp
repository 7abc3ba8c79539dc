// MainWindow's commands on a plain host: 301 within the screen, 201 onto the clipboard,
// and the end of a fatal start.
#include "app/main_window.h"

#include <string>
#include <vector>

#include "image/load_file.h"
#include "platform/kernel/codepage.h"
#include "support/program_windows.h"
#include "tests/app/app_fixture.h"
#include "view/view_window.h"

namespace {

// Stands a plain popup in for MainWindow. Its procedure is DefWindowProc, so what a test sees
// comes from the command it calls and not from the window's own handling.
class MainWindowTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ResetMainWindow();
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Instance;
        wc.lpszClassName = "MainHost";
        RegisterClass(&wc);
        host_ = CreateWindow("MainHost", "", WS_POPUP | WS_VISIBLE, 10, 20, 300, 200, 0, 0,
                             Instance, nullptr);
        MainWindow = host_;
        // Both geometries are globals of the program. CurrentGeometry repeats the rectangle the
        // host was created with, 10, 20 and 300 by 200, so the two agree at the start.
        RequestedGeometry = {};
        CurrentGeometry = {10, 20, 300, 200};
    }
    void TearDown() override {
        DeleteCurrentPicture();
        DestroyWindow(host_);
        MainWindow = 0;
        AppTest::TearDown();
    }
    RECT Place() {
        RECT r;
        GetWindowRect(host_, &r);
        return r;
    }

    HWND host_ = 0;
};

TEST_F(MainWindowTest, DefaultDisplayMovesToTheRequestKeptOnTheScreen) {
    constexpr short kNot = kGeometryNotSet;
    struct Case {
        WindowGeometry current, requested;
        RECT place;
        short requested_x;
    } cases[] = {
        // Nothing requested: nothing moves.
        {{10, 20, 300, 200}, {kNot, kNot, kNot, kNot}, {10, 20, 310, 220}, kNot},
        {{10, 20, 300, 200}, {kNot, kNot, 400, 300}, {10, 20, 410, 320}, kNot},
        {{10, 20, 300, 200}, {100, 50, 400, 300}, {100, 50, 500, 350}, 100},
        // Past the right edge: moved left so that it fits.
        {{900, 20, 300, 200}, {kNot, kNot, 400, 300}, {624, 20, 1024, 320}, kNot},
        // Wider than the screen: x 0, the screen's width, the requested x forgotten.
        {{200, 20, 300, 200}, {200, kNot, 1500, 300}, {0, 20, 1024, 320}, kNot},
        // A position off the screen is raised to 0 first.
        {{-50, -10, 300, 200}, {kNot, kNot, 400, 300}, {0, 0, 400, 300}, kNot},
    };
    // The fourth case in numbers: from x 900 a width of 400 would end at 1300, which is 276 past
    // the screen's 1024, so the left edge becomes 624.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requested.x << " " << c.requested.width);
        // The case before may have moved the host, so it is put back. The expected place follows
        // CurrentGeometry, which in several cases differs from where the host really stands.
        MoveWindow(host_, 10, 20, 300, 200, TRUE);
        CurrentGeometry = c.current;
        RequestedGeometry = c.requested;
        EXPECT_EQ(ExecuteCommand(host_, 301), 1);
        RECT r = Place();
        EXPECT_EQ(r.left, c.place.left);
        EXPECT_EQ(r.top, c.place.top);
        EXPECT_EQ(r.right, c.place.right);
        EXPECT_EQ(r.bottom, c.place.bottom);
        EXPECT_EQ(RequestedGeometry.x, c.requested_x);
    }
}

TEST_F(MainWindowTest, CopyPutsOnlyAPictureWithAPaletteOnTheClipboard) {
    struct Case {
        int bits;
        BOOL copied;
    } cases[] = {{8, TRUE}, {24, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // The 8-bit case leaves its bitmap on the clipboard; unless it is emptied, the 24-bit case
        // would find that one and fail.
        OpenClipboard(host_);
        EmptyClipboard();
        CloseClipboard();
        DeleteCurrentPicture();
        HDC screen = GetDC(0);
        // The bitmap is made the same way in both cases; bits only decides whether a palette goes
        // with it.
        CurrentPicture.bitmap = CreateCompatibleBitmap(screen, 16, 8);
        ReleaseDC(0, screen);
        if (c.bits == 8) {
            LOGPALETTE palette{};
            palette.palVersion = 0x300;
            palette.palNumEntries = 1;
            palette.palPalEntry[0] = {10, 20, 30, 0};
            CurrentPicture.palette = CreatePalette(&palette);
        }
        // The result is 1 for the 24-bit case too: it says the command was taken, not that
        // something was copied.
        EXPECT_EQ(ExecuteCommand(host_, 201), 1);
        EXPECT_EQ(IsClipboardFormatAvailable(CF_BITMAP), c.copied);
    }
}

TEST_F(MainWindowTest, AFatalStartShowsMessage30AndQuitsWithTheCode) {
    EXPECT_EQ(ShutDown(host_, 9996), 9996);
    ASSERT_EQ(boxes_.Shown().size(), 1u);
    EXPECT_EQ(win::cp932::ToUtf8(boxes_.Shown()[0].text),
              "プログラムを異常終了しちゃいます。（Error = 9996）");
    EXPECT_EQ(boxes_.Shown()[0].style & MB_ICONMASK, MB_ICONHAND);
    EXPECT_TRUE(FatalFlag);
    // PeekMessage returns TRUE for WM_QUIT as well, so the loop has to look for it itself. It
    // stops there with msg still holding the exit code in wParam; a queue that runs empty first
    // leaves quit false.
    MSG msg{};
    bool quit = false;
    while (!quit && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        quit = msg.message == WM_QUIT;
        if (!quit) DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.wParam, 9996);
    EXPECT_TRUE(quit);
}

TEST_F(MainWindowTest, UnknownCommandsAreNotTaken) {
    EXPECT_EQ(ExecuteCommand(host_, 12345), 0);
    EXPECT_EQ(ExecuteCommand(host_, 304), 1);
    EXPECT_EQ(DisplayMode, 1);
    EXPECT_EQ(ExecuteCommand(host_, 306), 1);
    EXPECT_EQ(DisplayMode, 0);
    EXPECT_EQ(ExecuteCommand(host_, 305), 1);
    EXPECT_EQ(DisplayMode, 2);
    // DisplayMode outlives the test, so it is not left at the 2 that command 305 set.
    DisplayMode = 1;
}

}  // namespace
