// DESKTOPPROC: the picture painted at the desktop position after the desktop's own
// painting and after a palette change made by another window; the alignment of the
// position worked out once; the subclass made once and undone with a clean desktop.
#include "animation/desktop_display.h"

#include <gtest/gtest.h>

#include "animation/play_list.h"
#include "image/load_file.h"
#include "platform/backends/headless/headless.h"
#include "platform/kernel/tasks.h"
#include "support/program_texts.h"
#include "tests/common/golden.h"
#include "view/view_window.h"

namespace {

constexpr COLORREF kPicture = RGB(255, 0, 255), kBlank = RGB(0, 0, 0);

class DesktopDisplayTest : public ::testing::Test {
  protected:
    DesktopDisplayTest() {
        Instance = win::tasks::ProgramInstance();
        ResetDesktopDisplay();
        ResetView();
        DesktopX = 10;
        DesktopY = 20;
        DesktopAlignX = DesktopAlignY = 0;
    }
    ~DesktopDisplayTest() override {
        ResetDesktopDisplay();
        DeleteCurrentPicture();
    }
    // A picture of one colour becomes CurrentPicture, with a palette or without.
    static void Show(int w, int h, bool palette) {
        DeleteCurrentPicture();
        HDC screen = GetDC(0);
        CurrentPicture.bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(0, screen);
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, CurrentPicture.bitmap);
        RECT all{0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(kPicture);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        SelectObject(dc, old);
        DeleteDC(dc);
        if (palette) {
            LOGPALETTE one{0x300, 1, {{255, 0, 255, 0}}};
            CurrentPicture.palette = CreatePalette(&one);
        }
        CurrentPicture.width_less_one = static_cast<short>(w - 1);
        CurrentPicture.height_less_one = static_cast<short>(h - 1);
    }
    // The screen at (x, y), the desktop first blanked when asked.
    static COLORREF ScreenPixel(int x, int y) {
        win::gdi::Surface part = test::ScreenPart(RECT{x, y, x + 1, y + 1});
        return part.Pixel(0, 0);
    }
    static void Blank() {
        HWND desktop = GetDesktopWindow();
        HDC dc = GetDC(desktop);
        RECT r{0, 0, 200, 200};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(desktop, dc);
    }

    win::headless::Session session_;
};

TEST_F(DesktopDisplayTest, ThePictureFollowsTheDesktopsPaintingAndAnotherWindowsPaletteChange) {
    HWND desktop = GetDesktopWindow();
    HWND other = CreateWindow("STATIC", "", WS_POPUP, 300, 300, 10, 10, 0, 0, Instance, nullptr);
    struct Case {
        const char* what;
        UINT message;
        HWND changer;  // WM_PALETTECHANGED's wParam
        bool palette;
        bool painted;
    } cases[] = {
        {"paint", WM_PAINT, 0, false, true},
        {"erase", WM_ERASEBKGND, 0, false, true},
        {"palette changed by another window", WM_PALETTECHANGED, other, true, true},
        {"palette changed by the desktop", WM_PALETTECHANGED, desktop, true, false},
        {"palette change, picture without one", WM_PALETTECHANGED, other, false, false},
        {"another message", WM_MOUSEMOVE, 0, true, false},
    };
    UpdateWindow(desktop);  // the desktop's first painting is over
    SubclassDesktop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(30, 10, c.palette);
        Blank();
        HDC dc = c.message == WM_ERASEBKGND ? GetDC(desktop) : 0;
        WPARAM wparam =
            c.message == WM_ERASEBKGND ? static_cast<WPARAM>(dc) : static_cast<WPARAM>(c.changer);
        SendMessage(desktop, c.message, wparam, 0);
        if (dc) ReleaseDC(desktop, dc);
        EXPECT_EQ(ScreenPixel(10, 20), c.painted ? kPicture : kBlank);
        EXPECT_EQ(ScreenPixel(39, 29), c.painted ? kPicture : kBlank);
        // Beside the picture the desktop's own erase shows.
        EXPECT_EQ(ScreenPixel(40, 20),
                  c.message == WM_ERASEBKGND ? GetSysColor(COLOR_BACKGROUND) : kBlank);
    }
    DestroyWindow(other);
}

TEST_F(DesktopDisplayTest, TheAlignmentIsWorkedOutOnceForTheFirstPicture) {
    HWND desktop = GetDesktopWindow();
    int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    DesktopAlignX = 3;  // right
    DesktopAlignY = 2;  // mid
    SubclassDesktop();
    // Without a picture nothing is worked out yet.
    SendMessage(desktop, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(DesktopX, 10);
    Show(100, 51, false);
    SendMessage(desktop, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(DesktopX, screen_w - 100);
    EXPECT_EQ(DesktopY, (screen_h - 51) >> 1);
    // A later picture of another size keeps the place.
    Show(20, 20, false);
    SendMessage(desktop, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(DesktopX, screen_w - 100);
    EXPECT_EQ(DesktopY, (screen_h - 51) >> 1);
}

TEST_F(DesktopDisplayTest, TheSubclassIsMadeOnceAndRestoringRepaintsTheDesktop) {
    HWND desktop = GetDesktopWindow();
    LONG original = GetWindowLong(desktop, GWL_WNDPROC);
    Show(30, 10, false);
    SubclassDesktop();
    LONG subclassed = GetWindowLong(desktop, GWL_WNDPROC);
    EXPECT_NE(subclassed, original);
    SubclassDesktop();  // a second desktop play list
    EXPECT_EQ(GetWindowLong(desktop, GWL_WNDPROC), subclassed);
    InvalidateRect(desktop, nullptr, TRUE);
    UpdateWindow(desktop);
    EXPECT_EQ(ScreenPixel(10, 20), kPicture);
    RestoreDesktop();
    EXPECT_EQ(GetWindowLong(desktop, GWL_WNDPROC), original);
    EXPECT_EQ(ScreenPixel(10, 20), GetSysColor(COLOR_BACKGROUND));
    RestoreDesktop();  // nothing the second time
    EXPECT_EQ(GetWindowLong(desktop, GWL_WNDPROC), original);
}

}  // namespace
