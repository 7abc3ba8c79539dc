// A headless desktop with a plain top-level host standing in for MainWindow (it writes
// down the commands it is sent) and ViewWindow as its child, and pictures whose every
// pixel can be told from its place.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/application_state.h"
#include "image/load_file.h"
#include "look/look.h"
#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/tasks.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/command_host.h"
#include "tests/common/kernel_sandbox.h"
#include "view/view_window.h"

namespace view_test {

// The colour of the picture's pixel (x, y).
inline COLORREF PicturePixel(int x, int y) {
    return RGB(x & 255, y & 255, ((x >> 8) * 64 + (y >> 8) * 32) & 255);
}

// A 24-bit device bitmap of that pattern.
HBITMAP MakePicture(int width, int height);

class ViewTest : public ::testing::Test {
  protected:
    ViewTest();
    ~ViewTest() override;

    // The host at (x, y) with a client of w x h, and ViewWindow inside it at (0, 0)
    // sized so that its client area (scroll bars shown or not) is view_w x view_h.
    void MakeView(int view_w, int view_h, bool with_bars, int host_w = 900, int host_h = 700);
    // Makes a picture CurrentPicture.
    void Show(int width, int height);
    // Sets the extents as the fitting does, then the view's range from a new WM_SIZE.
    void SetExtents(int w, int h);

    void Send(UINT message, WPARAM code, LPARAM lparam = 0) {
        SendMessage(ViewWindow, message, code, lparam);
    }
    static COLORREF ViewPixel(int x, int y);
    static int Range(int bar) {
        int lo = 0, hi = 0;
        GetScrollRange(ViewWindow, bar, &lo, &hi);
        return hi;
    }

    test::KernelSandbox sandbox_;
    win::headless::Session session_;
    // The host's class: it writes down the commands it is sent or posted.
    test::CommandHost commands_{"ViewHost", static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))};
    HWND host_ = 0;
};

}  // namespace view_test
