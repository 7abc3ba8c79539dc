// Lines, rectangles, polygons and fills, with golden images of the rules that matter.
#include <cstring>

#include "tests/common/golden.h"
#include "tests/platform_gdi/gdi_test_support.h"

namespace {

using mirevo::testing::Canvas;
using mirevo::testing::GdiTest;
using mirevo::testing::MatchesGolden;

using DrawingTest = GdiTest;

// An 8 x 8 bitmap with a mark in its top-left corner, so the pattern's alignment shows.
HBITMAP MarkedPattern(HDC dc) {
    // The caller owns the returned bitmap and has to delete it; dc only serves to make it
    // compatible.
    HBITMAP b = CreateCompatibleBitmap(dc, 8, 8);
    win::gdi::Surface& s = *win::gdi::BitmapSurface(b);
    s.Fill(RGB(192, 192, 192));
    // The marks form an L: (0, 0) to (3, 0) along the top row and (0, 0) to (0, 3) down the left
    // column. A shift of the pattern in either direction therefore moves a marked line.
    for (int i = 0; i < 4; ++i) {
        s.SetPixel(i, 0, RGB(0, 0, 128));
        s.SetPixel(0, i, RGB(0, 0, 128));
    }
    s.SetPixel(5, 5, RGB(255, 255, 255));
    return b;
}

TEST_F(DrawingTest, LinesLeaveOutTheirEndPoint) {
    Canvas canvas(21, 21);
    // A star from the centre: each end point, drawn red beforehand, stays red.
    const POINT ends[] = {{18, 10}, {18, 2}, {10, 2}, {2, 4}, {2, 10}, {4, 18}, {10, 18}, {16, 18}};
    // Red differs from both the white ground and the black default pen, so a line that painted its
    // own end point would show.
    for (POINT e : ends) canvas.pixels().SetPixel(e.x, e.y, RGB(255, 0, 0));
    for (POINT e : ends) {
        MoveTo(canvas.dc, 10, 10);
        LineTo(canvas.dc, e.x, e.y);
    }
    // The check waits until all eight lines are drawn, because a later line could also run over an
    // earlier end point.
    for (POINT e : ends) EXPECT_EQ(canvas.at(e.x, e.y), RGB(255, 0, 0)) << e.x << "," << e.y;
    // A chain continues from the last point; a line to itself draws nothing.
    MoveTo(canvas.dc, 0, 20);
    // Start and end are the same point here, and the end point is left out, so no pixel remains to
    // be drawn.
    LineTo(canvas.dc, 0, 20);
    EXPECT_EQ(canvas.at(0, 20), RGB(255, 255, 255));
    LineTo(canvas.dc, 5, 20);
    // The position moves to the end point even though that pixel is not painted: the line covers
    // columns 0 to 4. The result packs x in the low word and y in the high word, here 20 * 65536 +
    // 5.
    EXPECT_EQ(GetCurrentPosition(canvas.dc), static_cast<DWORD>(MAKELONG(5, 20)));
    // The golden harness test loads this same picture by name and alters its pixel (3, 4), so the
    // name and the picture serve two tests.
    EXPECT_TRUE(MatchesGolden(canvas.pixels(), "gdi_line_end_points"));
}

TEST_F(DrawingTest, RectangleWithTheNullBrushAndWithAPatternBrush) {
    Canvas canvas(40, 20, RGB(255, 255, 255));
    HBITMAP pattern = MarkedPattern(canvas.dc);
    HBRUSH brush = CreatePatternBrush(pattern);
    // Left: the outline only. Middle and right: the pattern at brush origins (0, 0) and
    // (3, 2); the marks fall 3 columns and 2 rows further on.
    HGDIOBJ old = SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    Rectangle(canvas.dc, 1, 1, 11, 19);
    SelectObject(canvas.dc, brush);
    Rectangle(canvas.dc, 13, 1, 25, 19);
    // The new origin takes effect with the next fill, although the brush is already selected; the
    // middle rectangle keeps its old alignment.
    SetBrushOrg(canvas.dc, 3, 2);
    Rectangle(canvas.dc, 27, 1, 39, 19);
    SelectObject(canvas.dc, old);
    EXPECT_EQ(canvas.at(5, 5), RGB(255, 255, 255));  // the null brush leaves the inside
    // 16 and 8 are both multiples of 8, so this pixel shows the pattern's own (0, 0).
    EXPECT_EQ(canvas.at(16, 8), RGB(0, 0, 128));     // a mark at (16, 8) with origin 0
    // Pixel (29, 2) less the origin (3, 2) is (26, 0), and 26 % 8 = 2, which gives the marked
    // pattern pixel (2, 0). With origin (0, 0) it would be pattern pixel (5, 2), which is grey.
    EXPECT_EQ(canvas.at(27 + 2, 1 + 1), RGB(0, 0, 128));
    EXPECT_TRUE(MatchesGolden(canvas.pixels(), "gdi_rectangle_brushes"));
    DeleteObject(brush);
    DeleteObject(pattern);
}

TEST_F(DrawingTest, RectangleEdgesWithAndWithoutAPen) {
    struct Case {
        int pen;
        RECT r;
        // Half-open like r. With a pen, r from (2, 2) to (8, 7) has its frame on columns 2 and 7
        // and rows 2 and 6, which leaves columns 3 to 6 and rows 3 to 5 for the brush. With the
        // null pen the fill takes columns 2 to 6 and rows 2 to 5, so column 7 and row 6 stay
        // white.
        RECT filled;   // brush colour inside
        bool outline;  // a black frame on the rectangle's own edges
    } cases[] = {
        {BLACK_PEN, {2, 2, 8, 7}, {3, 3, 7, 6}, true},
        {NULL_PEN, {2, 2, 8, 7}, {2, 2, 7, 6}, false},
        {BLACK_PEN, {8, 7, 2, 2}, {3, 3, 7, 6}, true},  // corners given the other way
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 10);
        SelectObject(canvas.dc, GetStockObject(c.pen));
        SelectObject(canvas.dc, GetStockObject(GRAY_BRUSH));
        Rectangle(canvas.dc, c.r.left, c.r.top, c.r.right, c.r.bottom);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                bool in_fill = x >= c.filled.left && x < c.filled.right && y >= c.filled.top &&
                               y < c.filled.bottom;
                // These bounds are the pixels of the one rectangle that the cases share. A case
                // with another rectangle would need its own edges here.
                bool on_edge = c.outline && x >= 2 && x <= 7 && y >= 2 && y <= 6 &&
                               (x == 2 || x == 7 || y == 2 || y == 6);
                COLORREF want = on_edge   ? RGB(0, 0, 0)
                                : in_fill ? RGB(128, 128, 128)
                                          : RGB(255, 255, 255);
                // The assertion stops at the first wrong pixel instead of reporting up to a
                // hundred of them.
                ASSERT_EQ(canvas.at(x, y), want) << c.pen << " at " << x << "," << y;
            }
        }
        SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
}

TEST_F(DrawingTest, PolygonFillsItsInsideAndOutlinesWithThePen) {
    // The lamp of the bitmap buttons: a null-pen triangle, then its outline.
    Canvas canvas(16, 16);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(canvas.dc, green);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    // The long side runs along x + y = 15. Pixel (10, 4) has the sum 14 and is filled, while (8,
    // 8) has 16 and lies outside.
    POINT lamp[] = {{4, 4}, {4, 11}, {11, 4}};
    Polygon(canvas.dc, lamp, 3);
    EXPECT_EQ(canvas.at(4, 4), RGB(0, 255, 0));
    EXPECT_EQ(canvas.at(10, 4), RGB(0, 255, 0));
    EXPECT_EQ(canvas.at(11, 4), RGB(255, 255, 255));  // right edge left out
    EXPECT_EQ(canvas.at(4, 10), RGB(0, 255, 0));
    EXPECT_EQ(canvas.at(4, 11), RGB(255, 255, 255));  // bottom edge left out
    EXPECT_EQ(canvas.at(8, 8), RGB(255, 255, 255));   // beyond the diagonal
    // The second pass uses the same points with the pen and without a brush. The outline reaches
    // the corners that the fill left out, and the green inside stays as it was.
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    Polygon(canvas.dc, lamp, 3);
    EXPECT_EQ(canvas.at(11, 4), RGB(0, 0, 0));
    EXPECT_EQ(canvas.at(4, 11), RGB(0, 0, 0));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    // The null brush took the green one's place before the second polygon, so no context holds it
    // any more and it is deleted at once.
    DeleteObject(green);
}

TEST_F(DrawingTest, WindingAndAlternateDifferInTheMiddleOfAStar) {
    // The points are joined in an order that makes the sides cross. To the right of (10, 10) lie
    // two sides, at about x = 13 and x = 16, both running downwards. Two crossings are even, so
    // ALTERNATE leaves the middle empty; the winding count is 2, not zero, so WINDING fills it.
    POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas canvas(21, 21);
        // Without a pen, black pixels can come only from the fill.
        SelectObject(canvas.dc, GetStockObject(NULL_PEN));
        SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
        SetPolyFillMode(canvas.dc, mode);
        Polygon(canvas.dc, star, 5);
        EXPECT_EQ(canvas.at(10, 10), mode == WINDING ? RGB(0, 0, 0) : RGB(255, 255, 255));
        // Near the top point only one side lies to the right, so both modes fill this pixel.
        EXPECT_EQ(canvas.at(10, 3), RGB(0, 0, 0));
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
}

TEST_F(DrawingTest, FillFrameAndInvert) {
    Canvas canvas(8, 8);
    // Right and bottom are exclusive: the rectangle covers columns 1 to 5 and rows 1 to 4. (5, 4)
    // is thus its last pixel and (6, 5) is outside.
    RECT r{1, 1, 6, 5};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FrameRect(canvas.dc, &r, red);
    EXPECT_EQ(canvas.at(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(5, 4), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(6, 5), RGB(255, 255, 255));
    // Each channel becomes 255 minus itself, so the red frame turns cyan and the white inside
    // turns black.
    InvertRect(canvas.dc, &r);
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 255, 255));
    EXPECT_EQ(canvas.at(2, 2), RGB(0, 0, 0));
    // Exactly the area within the one-pixel frame, columns 2 to 4 and rows 2 to 3, so the cyan
    // frame must survive the fill.
    RECT inside{2, 2, 5, 4};
    FillRect(canvas.dc, &inside, red);
    EXPECT_EQ(canvas.at(4, 3), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(5, 3), RGB(0, 255, 255));  // the inverted frame
    // Nothing ever lands outside the bitmap.
    RECT huge{-1000, -1000, 1000, 1000};
    EXPECT_TRUE(FillRect(canvas.dc, &huge, red));
    EXPECT_EQ(canvas.at(7, 7), RGB(255, 0, 0));
    DeleteObject(red);
}

TEST_F(DrawingTest, PenRasterOperations) {
    Canvas canvas(4, 1, RGB(0x0F, 0xF0, 0x55));
    // The expected values follow channel by channel. XOR: 0F ^ FF = F0, F0 ^ 00 = F0, 55 ^ 0F =
    // 5A. AND: 0F & FF = 0F, F0 & 00 = 00, 55 & 0F = 05. R2_NOT inverts the ground and ignores the
    // pen, and R2_NOP leaves the ground alone.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xFF, 0x00, 0x0F));
    SelectObject(canvas.dc, pen);
    const struct {
        int rop2;
        COLORREF want;
    } cases[] = {{R2_XORPEN, RGB(0xF0, 0xF0, 0x5A)},
                 {R2_NOT, RGB(0xF0, 0x0F, 0xAA)},
                 {R2_MASKPEN, RGB(0x0F, 0x00, 0x05)},
                 {R2_NOP, RGB(0x0F, 0xF0, 0x55)}};
    for (const auto& c : cases) {
        // The operations read the ground they draw on, so it is restored before each one;
        // otherwise a result would feed the next case.
        canvas.pixels().Fill(RGB(0x0F, 0xF0, 0x55));
        SetROP2(canvas.dc, c.rop2);
        MoveTo(canvas.dc, 0, 0);
        // The line covers columns 0 and 1, so the pixel checked below is the last one it paints.
        LineTo(canvas.dc, 2, 0);
        EXPECT_EQ(canvas.at(1, 0), c.want) << c.rop2;
    }
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST_F(DrawingTest, StretchOfDibsTwoTimes) {
    // A 1-bit and an 8-bit picture, each stretched to twice its size as the view's
    // zoom mode does.
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // The colour table has to follow the header directly, because the casts below pass the whole
    // struct as a BITMAPINFO. The 1-bit picture uses only the first two entries.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } mono{}, colour{};
    // A positive height means that the rows are stored from the bottom up, so the first byte group
    // below is the lowest row.
    mono.header = {sizeof(BITMAPINFOHEADER), 8, 6, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
    // An RGBQUAD begins with blue, so this entry is dark blue and not dark red.
    mono.colours[0] = {128, 0, 0, 0};
    mono.colours[1] = {255, 255, 255, 0};
    // Eight 1-bit pixels fill one byte, and DIB rows are padded to four bytes. 0x81 sets the
    // leftmost and the rightmost pixel.
    std::uint8_t mono_bits[6 * 4] = {0x81, 0, 0, 0, 0x42, 0, 0, 0, 0x24, 0, 0, 0,
                                     0x18, 0, 0, 0, 0xF0, 0, 0, 0, 0x0F, 0, 0, 0};
    colour.header = {sizeof(BITMAPINFOHEADER), 6, 5, 1, 8, BI_RGB, 0, 0, 0, 6, 0};
    for (int i = 0; i < 6; ++i) {
        colour.colours[i] = {static_cast<BYTE>(i * 50), static_cast<BYTE>(255 - i * 40),
                             static_cast<BYTE>(i & 1 ? 255 : 0), 0};
    }
    // Six 8-bit pixels are padded to a row of 8 bytes, hence the step r * 8 below.
    std::uint8_t colour_bits[5 * 8] = {};
    for (int r = 0; r < 5; ++r) {
        // The remainder keeps the index within the six colours, and each row starts one colour
        // further on, which gives diagonal stripes.
        for (int x = 0; x < 6; ++x) colour_bits[r * 8 + x] = static_cast<std::uint8_t>((x + r) % 6);
    }
    HBITMAP a = CreateDIBitmap(screen, &mono.header, CBM_INIT, mono_bits,
                               reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS);
    HBITMAP b = CreateDIBitmap(screen, &colour.header, CBM_INIT, colour_bits,
                               reinterpret_cast<BITMAPINFO*>(&colour), DIB_RGB_COLORS);
    Canvas canvas(30, 12, RGB(192, 192, 192));
    // This mode repeats pixels without blending them, so every source pixel becomes a plain 2 x 2
    // block.
    SetStretchBltMode(canvas.dc, COLORONCOLOR);
    HDC memory = CreateCompatibleDC(canvas.dc);
    HGDIOBJ old = SelectObject(memory, a);
    StretchBlt(canvas.dc, 0, 0, 16, 12, memory, 0, 0, 8, 6, SRCCOPY);
    SelectObject(memory, b);
    // The second picture covers columns 18 to 29 and rows 1 to 10. Two grey columns separate it
    // from the first, which ends at column 15.
    StretchBlt(canvas.dc, 18, 1, 12, 10, memory, 0, 0, 6, 5, SRCCOPY);
    // Selecting b already released a, and this releases b, so both can be deleted below.
    SelectObject(memory, old);
    EXPECT_TRUE(MatchesGolden(canvas.pixels(), "gdi_stretch_two_times"));
    DeleteDC(memory);
    DeleteObject(a);
    DeleteObject(b);
    DeleteDC(screen);
}

}  // namespace
