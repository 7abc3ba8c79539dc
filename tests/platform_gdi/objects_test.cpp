// Objects, handles and device contexts.
#include <cstring>

#include "tests/platform_gdi/gdi_test_support.h"

namespace {

using mirevo::testing::Canvas;
using mirevo::testing::GdiTest;
using win::gdi::LiveObjectCount;

using ObjectsTest = GdiTest;

TEST_F(ObjectsTest, DeviceBitmapsReport24BitsAndOnePlane) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP b = CreateCompatibleBitmap(dc, 33, 7);
    BITMAP bm{};
    EXPECT_EQ(GetObject(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 33);
    EXPECT_EQ(bm.bmHeight, 7);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmWidthBytes, 100);  // 99 bytes, rounded to a word
    DeleteObject(b);
    DeleteDC(dc);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(ObjectsTest, DeletingASelectedObjectWaitsUntilItIsDeselected) {
    Canvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old_pen = SelectObject(canvas.dc, pen);
    // Counted while the pen is still alive, so the check after DeleteObject shows that the
    // deletion was only put off.
    std::size_t live = LiveObjectCount();
    EXPECT_TRUE(DeleteObject(pen));
    // The context still draws with it; the handle is gone for everyone else.
    EXPECT_EQ(GetObject(pen, 0, nullptr), 0);
    MoveTo(canvas.dc, 0, 0);
    LineTo(canvas.dc, 2, 0);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(LiveObjectCount(), live);
    // Deselecting still hands back the pen's old handle, and this is the moment at which the pen
    // is really destroyed.
    EXPECT_EQ(SelectObject(canvas.dc, old_pen), pen);
    EXPECT_EQ(LiveObjectCount(), live - 1);
    EXPECT_FALSE(DeleteObject(pen));  // twice: harmless
}

TEST_F(ObjectsTest, DeletingAContextReleasesWhatItHeld) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP b = CreateCompatibleBitmap(dc, 2, 2);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(dc, b);
    SelectObject(dc, brush);
    // The saved state refers to the brush and the bitmap as well, so DeleteDC has to let go of
    // both the current and the saved references.
    SaveDC(dc);
    DeleteObject(brush);
    DeleteObject(b);
    // The three are the context, the bitmap and the brush; both deletions are still pending.
    EXPECT_EQ(LiveObjectCount(), 3u);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(LiveObjectCount(), 0u);
    EXPECT_FALSE(DeleteDC(dc));
}

TEST_F(ObjectsTest, StockObjectsSurviveDeletion) {
    HGDIOBJ brush = GetStockObject(LTGRAY_BRUSH);
    // Deleting a stock object reports success but leaves it usable, as the read below shows.
    EXPECT_TRUE(DeleteObject(brush));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObject(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
    EXPECT_EQ(GetStockObject(99), 0);
}

TEST_F(ObjectsTest, ABitmapIsSelectedIntoOneContextAtATime) {
    HDC a = CreateCompatibleDC(0);
    HDC b = CreateCompatibleDC(0);
    HBITMAP bitmap = CreateCompatibleBitmap(a, 2, 2);
    HGDIOBJ old = SelectObject(a, bitmap);
    // A new memory context already holds a default bitmap, so a zero result means that the
    // selection was refused.
    EXPECT_NE(old, 0);
    EXPECT_EQ(SelectObject(b, bitmap), 0);
    // Putting the default bitmap back into a frees the bitmap for b.
    SelectObject(a, old);
    EXPECT_NE(SelectObject(b, bitmap), 0);
    DeleteDC(a);
    DeleteDC(b);
    DeleteObject(bitmap);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(ObjectsTest, SaveAndRestoreBringBackObjectsAndModes) {
    Canvas canvas(2, 2);
    SetBkColor(canvas.dc, RGB(1, 1, 1));
    int level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    SetBkColor(canvas.dc, RGB(2, 2, 2));
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    SaveDC(canvas.dc);
    SetBkMode(canvas.dc, TRANSPARENT);
    // -1 undoes the latest save only. That save was made before TRANSPARENT but after the second
    // colour, so the mode goes back and the colour stays at (2, 2, 2).
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    EXPECT_EQ(GetBkColor(canvas.dc), RGB(2, 2, 2));
    // A positive number names a level, counted from 1, and restoring it uses it up.
    EXPECT_TRUE(RestoreDC(canvas.dc, 1));
    EXPECT_EQ(GetBkColor(canvas.dc), RGB(1, 1, 1));
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));  // nothing saved any more
}

TEST_F(ObjectsTest, PalettesKeepTheirEntries) {
    // LOGPALETTE declares a single entry, so the other two have to follow it directly in memory to
    // make up the three announced in palNumEntries.
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[2];
    } lp{};
    lp.header.palVersion = 0x300;
    lp.header.palNumEntries = 3;
    lp.header.palPalEntry[0] = {10, 20, 30, PC_NOCOLLAPSE};
    lp.more[0] = {40, 50, 60, PC_NOCOLLAPSE};
    lp.more[1] = {70, 80, 90, PC_NOCOLLAPSE};
    HPALETTE p = CreatePalette(&lp.header);
    ASSERT_NE(p, 0);
    WORD count = 0;
    // For a palette GetObject yields its number of entries as a two-byte WORD, not the entries
    // themselves.
    EXPECT_EQ(GetObject(p, sizeof count, &count), 2);
    EXPECT_EQ(count, 3);
    PALETTEENTRY e[4]{};
    // Four entries are asked for from index 1, but only 1 and 2 exist, so two are copied.
    EXPECT_EQ(GetPaletteEntries(p, 1, 4, e), 2u);
    EXPECT_EQ(e[0].peRed, 40);
    EXPECT_EQ(e[1].peBlue, 90);
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HPALETTE old = SelectPalette(dc, p, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    // The display has 24 bits per pixel and no hardware palette, so there is nothing to map.
    EXPECT_EQ(RealizePalette(dc), 0u);
    EXPECT_TRUE(UpdateColors(dc));
    EXPECT_TRUE(UnrealizeObject(p));
    // A palette index means that entry's colour.
    EXPECT_EQ(SetPixel(dc, 0, 0, PALETTEINDEX(2)), RGB(70, 80, 90));
    SelectPalette(dc, old, FALSE);
    DeleteDC(dc);
    DeleteObject(p);
    // The default palette was selected too, yet the count is zero: stock objects are not included.
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(ObjectsTest, DisplayContextsOnlyForTheDisplay) {
    // Only the display's name is accepted, in any mixture of case.
    EXPECT_EQ(CreateDC("printer", nullptr, nullptr, nullptr), 0);
    HDC dc = CreateDC("Display", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    DeleteDC(dc);
}

}  // namespace
