// A memory context over a fresh bitmap, for drawing tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi/gdi_internal.h"
#include "win/gdi.h"

namespace mirevo::testing {

class GdiTest : public ::testing::Test {
  protected:
    void SetUp() override { win::gdi::Reset(); }
    void TearDown() override { win::gdi::Reset(); }
};

// A memory context holding a width x height bitmap filled with a colour.
struct Canvas {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        old = SelectObject(dc, bitmap);
        pixels().Fill(fill);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    win::gdi::Surface& pixels() { return *win::gdi::BitmapSurface(bitmap); }
    COLORREF at(int x, int y) { return pixels().Pixel(x, y); }
};

}  // namespace mirevo::testing
