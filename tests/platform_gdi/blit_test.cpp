// BitBlt, StretchBlt and PatBlt against a slow, plainly correct reference over a grid
// of positions, sizes, clips and raster operations.
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/platform_gdi/gdi_test_support.h"

namespace {

using mirevo::testing::Canvas;
using mirevo::testing::GdiTest;
using win::gdi::Surface;

// The result bit for pattern p, source s and destination d is bit (p*4 + s*2 + d) of
// the operation's index, taken bit by bit of each colour byte.
std::uint8_t ReferenceRop(DWORD rop, std::uint8_t p, std::uint8_t s, std::uint8_t d) {
    // The index is the third byte of the operation code. SRCCOPY is 0x00CC0020, so its index is
    // 0xCC, whose set bits are 2, 3, 6 and 7: exactly the positions where s is 1. With p = 0, s =
    // 1, d = 0 the position is 2 and the result bit is 1.
    unsigned index = (rop >> 16) & 0xFF;
    std::uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        int pb = (p >> bit) & 1, sb = (s >> bit) & 1, db = (d >> bit) & 1;
        out |= static_cast<std::uint8_t>(((index >> (pb * 4 + sb * 2 + db)) & 1) << bit);
    }
    return out;
}

COLORREF ReferencePixel(DWORD rop, COLORREF p, COLORREF s, COLORREF d) {
    return RGB(ReferenceRop(rop, GetRValue(p), GetRValue(s), GetRValue(d)),
               ReferenceRop(rop, GetGValue(p), GetGValue(s), GetGValue(d)),
               ReferenceRop(rop, GetBValue(p), GetBValue(s), GetBValue(d)));
}

// The same seed always gives the same picture, so a failing case can be repeated. The mask clears
// the top byte, which RGB leaves zero too, so pixels compare equal to computed colours.
void Scribble(Surface& s, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            s.SetPixel(x, y, random() & 0xFFFFFF);
        }
    }
}

// The raw copy relies on two surfaces of equal width and height having the same row layout and
// byte count.
Surface CopyOf(const Surface& s) {
    Surface c(s.width(), s.height());
    std::memcpy(c.data(), s.data(), s.size_bytes());
    return c;
}

// An 8 x 8 pattern bitmap of distinct colours, for pattern-using operations.
HBITMAP PatternBitmap(COLORREF pattern[8][8]) {
    // The context is needed only to create the bitmap and is deleted here; the bitmap passes to
    // the caller, who must delete it.
    HDC dc = CreateCompatibleDC(0);
    HBITMAP b = CreateCompatibleBitmap(dc, 8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The largest parts are 210, 210 and 112, so nothing wraps in a byte. Red depends on
            // the column alone and green on the row alone, so a pattern shifted along either axis
            // shows up as a wrong colour.
            pattern[y][x] = RGB(x * 30, y * 30, (x ^ y) * 16);
            win::gdi::BitmapSurface(b)->SetPixel(x, y, pattern[y][x]);
        }
    }
    DeleteDC(dc);
    return b;
}

// The two numeric codes let the source bit choose. Index 0xB8 keeps the destination where the
// source bit is 1 and gives the pattern where it is 0; index 0xE2 gives the pattern where the
// source bit is 1 and keeps the destination where it is 0.
const DWORD kRops[] = {SRCCOPY,     SRCPAINT,  SRCAND,     SRCINVERT,  SRCERASE,  NOTSRCCOPY,
                       NOTSRCERASE, MERGECOPY, MERGEPAINT, PATCOPY,    PATPAINT,  PATINVERT,
                       DSTINVERT,   BLACKNESS, WHITENESS,  0x00B8074A, 0x00E20746};

// The first pixel where two surfaces of one size differ, as text; empty when equal.
std::string FirstDifference(const Surface& got, const Surface& want) {
    // Rows are walked from the top, so the pixel named is the topmost difference and the leftmost
    // in its row. The bounds come from want alone; got must be at least as large.
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            if (got.Pixel(x, y) != want.Pixel(x, y)) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "";
}

struct BlitCase {
    DWORD rop;
    int x, y, width, height, source_x, source_y;
};

// This makes 22032 cases for the 17 operations. Negative and large positions push the rectangle
// over the edges of both bitmaps, and width 0 must leave the destination untouched.
std::vector<BlitCase> BlitGrid() {
    std::vector<BlitCase> cases;
    for (DWORD rop : kRops) {
        for (int x : {-4, 0, 3, 9}) {
            for (int y : {-3, 0, 5}) {
                for (int w : {0, 1, 4, 13}) {
                    for (int h : {1, 6, 11}) {
                        for (int sx : {-2, 0, 4}) {
                            for (int sy : {-1, 0, 3}) cases.push_back({rop, x, y, w, h, sx, sy});
                        }
                    }
                }
            }
        }
    }
    return cases;
}

// An operation ignores the source when its table gives the same bit for s = 0 and s = 1. Shifting
// by 2 lays the s = 1 entries over the s = 0 entries, and 0x33 keeps those positions. PATCOPY,
// index 0xF0, gives 0x3C ^ 0xF0 = 0xCC, which the mask turns into 0; SRCCOPY gives 0x33, so it
// reads the source.
bool ReadsSource(DWORD rop) {
    unsigned i = (rop >> 16) & 0xFF;
    return (((i >> 2) ^ i) & 0x33) != 0;
}

// BitBlt pixel by pixel: inside the destination rectangle, where the source pixel
// exists (or the operation reads no source), the operation of pattern, source and
// destination; elsewhere the destination as it was.
Surface ReferenceBitBlt(const Surface& dest, const Surface& source, const BlitCase& c,
                        const COLORREF pattern[8][8], POINT brush_org) {
    Surface out = CopyOf(dest);
    for (int py = 0; py < dest.height(); ++py) {
        for (int px = 0; px < dest.width(); ++px) {
            int i = px - c.x, j = py - c.y;
            if (i < 0 || i >= c.width || j < 0 || j >= c.height) continue;
            int qx = c.source_x + i, qy = c.source_y + j;
            bool have = qx >= 0 && qx < source.width() && qy >= 0 && qy < source.height();
            if (ReadsSource(c.rop) && !have) continue;
            // The remainder of a negative number is negative in C++, hence the second step. With
            // the origin at 3, px = 0 gives -3, then 5 after adding 8, so the pattern continues
            // evenly to the left of its origin.
            COLORREF p =
                pattern[((py - brush_org.y) % 8 + 8) % 8][((px - brush_org.x) % 8 + 8) % 8];
            // Without a source pixel the operation is known to ignore s here, so the 0 cannot
            // affect the result.
            COLORREF s = have ? source.Pixel(qx, qy) : 0;
            out.SetPixel(px, py, ReferencePixel(c.rop, p, s, dest.Pixel(px, py)));
        }
    }
    return out;
}

using BlitTest = GdiTest;

// For each case the reference is computed from the destination before BitBlt overwrites it, then
// the two are compared over the whole surface, so stray writes outside the rectangle count as
// failures too.
TEST_F(BlitTest, BitBltMatchesTheReference) {
    Canvas dest(13, 11);
    Canvas source(9, 7);
    COLORREF pattern[8][8];
    HBITMAP pattern_bitmap = PatternBitmap(pattern);
    HBRUSH brush = CreatePatternBrush(pattern_bitmap);
    SelectObject(dest.dc, brush);
    // This origin must equal the one handed to ReferenceBitBlt below. Its two parts differ, so
    // exchanging the axes would be noticed.
    SetBrushOrg(dest.dc, 3, 5);
    Scribble(source.pixels(), 1);
    int failures = 0;
    for (const BlitCase& c : BlitGrid()) {
        // Refilling the destination for each case keeps one wrong result from spreading into the
        // next. A negative seed such as -31 converts to a well-defined large unsigned value.
        Scribble(dest.pixels(), static_cast<unsigned>(c.x * 7 + c.y));
        Surface want = ReferenceBitBlt(dest.pixels(), source.pixels(), c, pattern, {3, 5});
        BitBlt(dest.dc, c.x, c.y, c.width, c.height, source.dc, c.source_x, c.source_y, c.rop);
        std::string difference = FirstDifference(dest.pixels(), want);
        // The counter goes up only for cases that differ, and every such case is counted, but only
        // the first five are described.
        if (!difference.empty() && ++failures <= 5) {
            ADD_FAILURE() << std::hex << "rop " << c.rop << std::dec << " at " << c.x << "," << c.y
                          << " " << c.width << "x" << c.height << " from " << c.source_x << ","
                          << c.source_y << ": " << difference;
        }
    }
    EXPECT_EQ(failures, 0);
    // A brush still selected into a context should not be deleted, so a stock brush takes its
    // place first.
    SelectObject(dest.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    DeleteObject(pattern_bitmap);
}

TEST_F(BlitTest, OverlappingCopyWithinOneBitmapReadsTheOldPixels) {
    Canvas canvas(16, 12);
    // The offsets move the block down, up, right and left, so no single copying order suits them
    // all. Some also cross an edge: with dx = 5 the target columns are 7 to 16, and column 16 lies
    // outside the canvas.
    for (auto [dx, dy] : {std::pair{3, 2}, {-3, -2}, {5, 0}, {-5, 0}, {0, 4}, {0, -4}}) {
        Scribble(canvas.pixels(), 7);
        Surface before = CopyOf(canvas.pixels());
        BitBlt(canvas.dc, 2 + dx, 2 + dy, 10, 7, canvas.dc, 2, 2, SRCCOPY);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                int i = x - (2 + dx), j = y - (2 + dy);
                COLORREF want = (i >= 0 && i < 10 && j >= 0 && j < 7) ? before.Pixel(2 + i, 2 + j)
                                                                      : before.Pixel(x, y);
                ASSERT_EQ(canvas.at(x, y), want) << dx << "," << dy << " at " << x << "," << y;
            }
        }
    }
}

struct StretchCase {
    DWORD rop;
    int x, y, width, height, source_x, source_y, source_width, source_height;
};

// A negative extent mirrors that axis. The extents mix enlarging, shrinking and an exact doubling
// (10 from 5), and the positions reach over the edges, for 23328 cases in all.
std::vector<StretchCase> StretchGrid() {
    std::vector<StretchCase> cases;
    for (DWORD rop : {SRCCOPY, SRCINVERT, SRCAND, static_cast<DWORD>(0x00B8074A)}) {
        for (int w : {-7, 5, 10, 23}) {
            for (int h : {4, -9, 12}) {
                for (int sw : {5, -5, 10}) {
                    for (int sh : {3, 6, -12}) {
                        for (int x : {-3, 2, 20}) {
                            for (int y : {0, -4, 15}) {
                                for (int sx : {0, 2, 8}) {
                                    for (int sy : {-1, 1}) {
                                        cases.push_back({rop, x, y, w, h, sx, sy, sw, sh});
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    return cases;
}

// StretchBlt (colour on colour) pixel by pixel: destination pixel i, counted along the
// destination's own direction, takes source pixel i * |source extent| / |extent| counted
// along the source's direction.
Surface ReferenceStretchBlt(const Surface& dest, const Surface& source, const StretchCase& c) {
    Surface out = CopyOf(dest);
    for (int py = 0; py < dest.height(); ++py) {
        for (int px = 0; px < dest.width(); ++px) {
            // With a negative width, c.x itself is pixel 0 and counting runs to the left: x = 2
            // and width = -7 make column 2 pixel 0 and column 0 pixel 2. A zero extent would be
            // skipped by the range check, before the divisions.
            int i = c.width > 0 ? px - c.x : c.x - px;
            int j = c.height > 0 ? py - c.y : c.y - py;
            if (i < 0 || i >= std::abs(c.width) || j < 0 || j >= std::abs(c.height)) continue;
            // The division rounds down. Five source pixels over an extent of 7 are taken as 0, 0,
            // 1, 2, 2, 3, 4.
            int ki = i * std::abs(c.source_width) / std::abs(c.width);
            int kj = j * std::abs(c.source_height) / std::abs(c.height);
            int qx = c.source_width > 0 ? c.source_x + ki : c.source_x - ki;
            int qy = c.source_height > 0 ? c.source_y + kj : c.source_y - kj;
            // Pixels without a source stay as they were for every operation. That agrees with
            // BitBlt's rule only because all the operations passed to this function read the
            // source.
            if (qx < 0 || qx >= source.width() || qy < 0 || qy >= source.height()) continue;
            // The brush is white, so pattern bits are all set.
            out.SetPixel(px, py,
                         ReferencePixel(c.rop, 0xFFFFFF, source.Pixel(qx, qy), dest.Pixel(px, py)));
        }
    }
    return out;
}

TEST_F(BlitTest, StretchBltMatchesTheReference) {
    Canvas dest(24, 20);
    Canvas source(11, 9);
    // The reference picks one source pixel and drops the others, which is what this mode does; the
    // black and white modes would combine the dropped pixels when shrinking.
    SetStretchBltMode(dest.dc, COLORONCOLOR);
    Scribble(source.pixels(), 3);
    int failures = 0;
    for (const StretchCase& c : StretchGrid()) {
        Scribble(dest.pixels(), 11);
        Surface want = ReferenceStretchBlt(dest.pixels(), source.pixels(), c);
        StretchBlt(dest.dc, c.x, c.y, c.width, c.height, source.dc, c.source_x, c.source_y,
                   c.source_width, c.source_height, c.rop);
        std::string difference = FirstDifference(dest.pixels(), want);
        if (!difference.empty() && ++failures <= 5) {
            ADD_FAILURE() << "rop " << std::hex << c.rop << std::dec << " " << c.x << "," << c.y
                          << " " << c.width << "x" << c.height << " from " << c.source_x << ","
                          << c.source_y << " " << c.source_width << "x" << c.source_height << ": "
                          << difference;
        }
    }
    EXPECT_EQ(failures, 0);
}

// The twofold zoom of rows long enough for its wide moves, whole and cut by the edges.
TEST_F(BlitTest, TwofoldZoomMatchesTheReference) {
    Canvas dest(90, 30);
    Canvas source(41, 13);
    SetStretchBltMode(dest.dc, COLORONCOLOR);
    Scribble(source.pixels(), 7);
    int failures = 0;
    for (DWORD rop : {SRCCOPY, SRCINVERT}) {
        for (int x : {0, 1, -4, 20, -3}) {
            for (int sx : {0, 3}) {
                for (int w : {76, 38, 14, 12}) {
                    // The widths are even, so w / 2 is an exact half. With x = -4 the first
                    // visible pixel is number 4, the first copy of source pixel 2; with x = -3 it
                    // is number 3, the second copy of source pixel 1, so the cut falls inside a
                    // pair. With x = 20 and w = 76 the right edge cuts the row to 70 pixels.
                    StretchCase c{rop, x, 1, w, 24, sx, 0, w / 2, 12};
                    Scribble(dest.pixels(), 11);
                    Surface want = ReferenceStretchBlt(dest.pixels(), source.pixels(), c);
                    StretchBlt(dest.dc, c.x, c.y, c.width, c.height, source.dc, c.source_x,
                               c.source_y, c.source_width, c.source_height, c.rop);
                    std::string difference = FirstDifference(dest.pixels(), want);
                    if (!difference.empty() && ++failures <= 5) {
                        ADD_FAILURE() << "rop " << std::hex << rop << std::dec << " x " << x
                                      << " from " << sx << " width " << w << ": " << difference;
                    }
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// Each destination pixel covers one white and one black source pixel. BLACKONWHITE joins them with
// AND and gives black, WHITEONBLACK joins them with OR and gives white, and COLORONCOLOR takes
// source pixels 0 and 2, which are white and black.
TEST_F(BlitTest, ShrinkingCombinesPixelsUnlessColourOnColour) {
    Canvas source(4, 1);
    source.pixels().SetPixel(0, 0, RGB(255, 255, 255));
    source.pixels().SetPixel(1, 0, RGB(0, 0, 0));
    source.pixels().SetPixel(2, 0, RGB(0, 0, 0));
    source.pixels().SetPixel(3, 0, RGB(255, 255, 255));
    struct Case {
        int mode;
        COLORREF first, second;
    } cases[] = {{BLACKONWHITE, RGB(0, 0, 0), RGB(0, 0, 0)},
                 {WHITEONBLACK, RGB(255, 255, 255), RGB(255, 255, 255)},
                 {COLORONCOLOR, RGB(255, 255, 255), RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        // The starting colour is none of the expected ones, so a pixel left unwritten fails.
        Canvas dest(2, 1, RGB(1, 2, 3));
        SetStretchBltMode(dest.dc, c.mode);
        StretchBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY);
        EXPECT_EQ(dest.at(0, 0), c.first) << c.mode;
        EXPECT_EQ(dest.at(1, 0), c.second) << c.mode;
    }
}

TEST_F(BlitTest, ScreenToScreenCopyThroughClippedContexts) {
    // A window scrolling its contents: the source part under the clip is read as it
    // was before the copy, whatever the order of the visible pieces.
    win::gdi::Reset(20, 10);
    Scribble(win::gdi::Screen(), 5);
    Surface before = CopyOf(win::gdi::Screen());
    // The visible part is an L shape: rows 0 to 4 across the full width, then rows 5 to 9 in the
    // left ten columns.
    HDC dc = win::gdi::CreateScreenDC({0, 0}, {RECT{0, 0, 20, 5}, RECT{0, 5, 10, 10}});
    // Row y takes row y + 3. Were the lower piece copied straight to the screen first, it would
    // overwrite rows 5 and 6, which rows 2 and 3 of the upper piece still have to read.
    BitBlt(dc, 0, 0, 20, 10, dc, 0, 3, SRCCOPY);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            bool visible = y < 5 || x < 10;
            // Rows 7 to 9 would need source rows 10 to 12, which do not exist, so they stay as
            // they were. Rows 2 to 4 right of column 9 do read pixels outside the visible part,
            // and the screen's old contents are expected there.
            COLORREF want = visible && y + 3 < 10 ? before.Pixel(x, y + 3) : before.Pixel(x, y);
            ASSERT_EQ(win::gdi::Screen().Pixel(x, y), want) << x << "," << y;
        }
    }
    DeleteDC(dc);
}

}  // namespace
