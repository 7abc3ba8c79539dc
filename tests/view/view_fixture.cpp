/*
 * Sets up and clears away the program state that the view tests run against, and builds the
 * windows and pictures they look at. The program keeps this state in globals, so the constructor
 * resets them for each test and the destructor releases what is left. A test calls MakeView before
 * SetExtents or ViewPixel, since both work on ViewWindow.
 */
#include "tests/view/view_fixture.h"

#include "tests/common/view_host.h"

namespace view_test {

HBITMAP MakePicture(int width, int height) {
    // CreateBitmap expects rows padded to 16 bits, so the stride is rounded up to an even number:
    // a width of 3 gives 9 bytes, stored as 10.
    int stride = (width * 3 + 1) & ~1;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = PicturePixel(x, y);
            BYTE* p = &bits[static_cast<size_t>(y) * stride + x * 3];
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    // The bitmap gets its own copy of the pixels, so the local vector may go.
    return CreateBitmap(width, height, 1, 24, bits.data());
}

ViewTest::ViewTest() {
    Instance = win::tasks::ProgramInstance();
    LineHeight = 16;
    CharWidth = 8;
    DisplayMode = 1;
    ToolBarShown = FALSE;
    FrameSize = 0;
    RequestedGeometry = {};
    CurrentGeometry = {};
    TrackingSize = {};
    CurrentPicture = {};
    DesktopMode = FALSE;
    ResetView();
    test::RegisterViewClass(static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)),
                            CS_HREDRAW | CS_VREDRAW);
}

ViewTest::~ViewTest() {
    // A test may have destroyed the host already, hence the IsWindow check. Destroying it takes
    // the child view along, and this happens before the picture is deleted.
    if (host_ && IsWindow(host_)) DestroyWindow(host_);
    if (CurrentPicture.bitmap) DeleteObject(CurrentPicture.bitmap);
    CurrentPicture = {};
    MainWindow = ViewWindow = 0;
}

void ViewTest::MakeView(int view_w, int view_h, bool with_bars, int host_w, int host_h) {
    // A popup has no frame, so its client area is the size asked for.
    host_ = CreateWindow("ViewHost", "", WS_POPUP | WS_VISIBLE, 20, 20, host_w, host_h, 0, 0,
                         Instance, nullptr);
    MainWindow = host_;
    // Scroll bars take their room from the client area, so their size is added to leave view_w by
    // view_h.
    int w = view_w + (with_bars ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    int h = view_h + (with_bars ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    ViewWindow = CreateWindow(kViewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, w, h, host_,
                              static_cast<HMENU>(1), Instance, nullptr);
    session_.RunUntilIdle();
}

void ViewTest::Show(int width, int height) {
    if (CurrentPicture.bitmap) DeleteObject(CurrentPicture.bitmap);
    CurrentPicture.bitmap = MakePicture(width, height);
    // Sizes are kept as the last valid index: a width of 300 is stored as 299.
    CurrentPicture.width_less_one = static_cast<short>(width - 1);
    CurrentPicture.height_less_one = static_cast<short>(height - 1);
}

void ViewTest::SetExtents(int w, int h) {
    View.x_extent = static_cast<short>(w - 1);
    View.y_extent = static_cast<short>(h - 1);
    View.x_position = View.y_position = 0;
    RECT r;
    GetClientRect(ViewWindow, &r);
    // The window's size has not changed, so no WM_SIZE would come by itself; sending one makes the
    // view work out its range from the new extents.
    Send(WM_SIZE, 0, MAKELPARAM(r.right, r.bottom));
    session_.RunUntilIdle();
}

COLORREF ViewTest::ViewPixel(int x, int y) {
    POINT p{x, y};
    ClientToScreen(ViewWindow, &p);
    // Reads the screen, not the window, so the pixel counts only once it has been painted.
    return win::gdi::Screen().Pixel(p.x, p.y);
}

}  // namespace view_test
