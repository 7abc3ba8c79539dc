// Device-independent bitmaps: CreateDIBitmap, GetDIBits, SetDIBits and what they do
// with headers that do not fit their pixels.
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "tests/platform_gdi/gdi_test_support.h"

namespace {

using mirevo::testing::GdiTest;
using win::gdi::LiveObjectCount;

// A header block like the picture reader's: the header and room for 256 colours.
struct HeaderBlock {
    // The colour table must follow the header directly, because info() views the whole block as a
    // BITMAPINFO. The braces zero both members, so the compression is BI_RGB and unset colours are
    // black unless a test changes them.
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
    BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// A positive height means that the rows are stored from the bottom up. biSizeImage stays 0 here,
// and a colours_used of 0 stands for the full table of the bit depth.
HeaderBlock MakeHeader(int width, int height, int bits, DWORD colours_used = 0) {
    HeaderBlock b;
    b.header.biSize = sizeof(BITMAPINFOHEADER);
    b.header.biWidth = width;
    b.header.biHeight = height;
    b.header.biPlanes = 1;
    b.header.biBitCount = static_cast<WORD>(bits);
    b.header.biClrUsed = colours_used;
    return b;
}

// Rows are rounded up to whole 32-bit units. Seven pixels of 24 bits are 168 bits, so (168 + 31) /
// 32 = 6 units, or 24 bytes; three pixels of 1 bit still take 4 bytes.
std::size_t Stride(int width, int bits) {
    return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

// Sets pixel x of a DIB row to value (an index, or blue-green-red for 24 bits).
void PutPixel(std::uint8_t* row, int x, int bits, unsigned value) {
    // Below 8 bits the value is ORed in, so the row must start zeroed and each pixel may be set
    // only once. The leftmost pixel sits in the highest bits: x = 0 goes to bits 4 to 7 at 4 bits,
    // and to bit 7 at 1 bit. Depths of 16 and 32 write nothing.
    switch (bits) {
        case 24:
            row[x * 3] = value & 0xFF;
            row[x * 3 + 1] = (value >> 8) & 0xFF;
            row[x * 3 + 2] = (value >> 16) & 0xFF;
            break;
        case 8:
            row[x] = static_cast<std::uint8_t>(value);
            break;
        case 4:
            row[x / 2] |= static_cast<std::uint8_t>(value << ((x & 1) ? 0 : 4));
            break;
        case 1:
            row[x / 8] |= static_cast<std::uint8_t>(value << (7 - (x & 7)));
            break;
    }
}

using DibTest = GdiTest;

// Each picture goes in at its own depth and is read back at 24 bits, then compared with colours
// worked out from the table. Expected colours are held from the top row down, whereas both DIB
// buffers start with the bottom row, hence the height - 1 - r on each access.
TEST_F(DibTest, RoundTripsThroughA24BitDib) {
    struct Case {
        int bits;
        DWORD colours_used;  // 0: the full table
    };
    const Case cases[] = {{1, 0}, {1, 1}, {4, 0}, {4, 5}, {8, 0}, {8, 7}, {24, 0}};
    HDC dc = CreateCompatibleDC(0);
    std::mt19937 random(42);
    for (const Case& c : cases) {
        for (int width : {1, 3, 7, 33}) {
            const int height = 3;
            HeaderBlock in = MakeHeader(width, height, c.bits, c.colours_used);
            // This is the number of entries really filled in: {4, 0} gives 16, {4, 5} gives 5, and
            // 24 bits has no table.
            int table = c.bits == 24 ? 0 : (c.colours_used ? c.colours_used : 1 << c.bits);
            for (int i = 0; i < table; ++i) {
                // The members are in the order blue, green, red. The casts let larger values wrap,
                // and since 3 is odd, i * 3 + 1 still gives 256 different blues in a full table.
                in.colours[i] = RGBQUAD{static_cast<BYTE>(i * 3 + 1), static_cast<BYTE>(200 - i),
                                        static_cast<BYTE>(i * 7), 0};
            }
            std::size_t stride = Stride(width, c.bits);
            std::vector<std::uint8_t> pixels(stride * height, 0);
            std::vector<COLORREF> expected(static_cast<std::size_t>(width) * height);
            for (int r = 0; r < height; ++r) {
                for (int x = 0; x < width; ++x) {
                    // Indices are drawn from the full range of the depth, not from the table's
                    // length, so short tables are also asked for entries they lack. With {4, 5},
                    // the indices 5 to 15 must come out black.
                    unsigned v = c.bits == 24 ? random() & 0xFFFFFF : random() % (1u << c.bits);
                    PutPixel(pixels.data() + stride * r, x, c.bits, v);
                    COLORREF want;
                    if (c.bits == 24) {
                        want = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
                    } else if (static_cast<int>(v) < table) {
                        want = RGB(in.colours[v].rgbRed, in.colours[v].rgbGreen,
                                   in.colours[v].rgbBlue);
                    } else {
                        want = RGB(0, 0, 0);  // beyond a short table
                    }
                    expected[static_cast<std::size_t>(height - 1 - r) * width + x] = want;
                }
            }
            in.header.biSizeImage = static_cast<DWORD>(pixels.size());
            HBITMAP b =
                CreateDIBitmap(dc, &in.header, CBM_INIT, pixels.data(), in.info(), DIB_RGB_COLORS);
            ASSERT_NE(b, 0) << c.bits << " bits, width " << width;
            HeaderBlock out = MakeHeader(width, height, 24);
            // The filler 0xEE makes bytes that GetDIBits fails to write stand out, including the
            // padding checked below.
            std::vector<std::uint8_t> back(Stride(width, 24) * height, 0xEE);
            ASSERT_EQ(GetDIBits(dc, b, 0, height, back.data(), out.info(), DIB_RGB_COLORS), height);
            // MakeHeader left this field 0, so the value must come from GetDIBits.
            EXPECT_EQ(out.header.biSizeImage, back.size());
            for (int r = 0; r < height; ++r) {
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = back.data() + Stride(width, 24) * r + x * 3;
                    COLORREF got = RGB(p[2], p[1], p[0]);
                    ASSERT_EQ(got, expected[static_cast<std::size_t>(height - 1 - r) * width + x])
                        << c.bits << " bits, " << c.colours_used << " colours, width " << width
                        << ", row " << r << ", x " << x;
                }
                // The row's padding is zero.
                for (std::size_t k = width * 3; k < Stride(width, 24); ++k) {
                    // Only a zero written by GetDIBits passes, since the buffer was filled with
                    // 0xEE. Width 1 has one such byte after its 3 colour bytes, and width 7 has
                    // three after 21.
                    ASSERT_EQ(back[Stride(width, 24) * r + k], 0);
                }
            }
            DeleteObject(b);
        }
    }
    DeleteDC(dc);
    // Contexts count as live objects, so the context has to be deleted before this check.
    EXPECT_EQ(LiveObjectCount(), 0u);
}

// Pictures too large for the cache are stored by another road: every pixel still
// arrives, at odd widths, whole and band by band.
TEST_F(DibTest, LargePicturesRoundTrip) {
    HDC dc = CreateCompatibleDC(0);
    // A row has 7503 colour bytes padded to 7504, which over 2300 rows makes 17259200 bytes, above
    // the 16777216 of 16 MiB.
    const int width = 2501, height = 2300;  // over 16 MiB at 24 bits
    for (int bits : {8, 24}) {
        HeaderBlock in = MakeHeader(width, height, bits);
        for (int i = 0; i < 256 && bits == 8; ++i) {
            in.colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                    static_cast<BYTE>(i * 5), 0};
        }
        // The padding in want is zero and the buffers are later compared whole, so GetDIBits has
        // to zero the padding of each row as well.
        std::size_t stride = Stride(width, bits), out_stride = Stride(width, 24);
        std::vector<std::uint8_t> pixels(stride * height), want(out_stride * height, 0);
        std::mt19937 random(bits);
        for (int r = 0; r < height; ++r) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* to = want.data() + out_stride * r + x * 3;
                if (bits == 8) {
                    unsigned v = random() % 256;
                    pixels[stride * r + x] = static_cast<std::uint8_t>(v);
                    to[0] = in.colours[v].rgbBlue;
                    to[1] = in.colours[v].rgbGreen;
                    to[2] = in.colours[v].rgbRed;
                } else {
                    for (int k = 0; k < 3; ++k) {
                        // One random byte goes to both buffers, since at 24 bits the input and
                        // output layouts are the same.
                        to[k] = pixels[stride * r + x * 3 + k] =
                            static_cast<std::uint8_t>(random());
                    }
                }
            }
        }
        in.header.biSizeImage = static_cast<DWORD>(pixels.size());
        HBITMAP whole =
            CreateDIBitmap(dc, &in.header, CBM_INIT, pixels.data(), in.info(), DIB_RGB_COLORS);
        // Without CBM_INIT the header only gives the size; the pixels arrive through SetDIBits
        // below.
        HBITMAP bands = CreateDIBitmap(dc, &in.header, 0, nullptr, nullptr, 0);
        ASSERT_NE(whole, 0);
        ASSERT_NE(bands, 0);
        for (int r = 0; r < height; r += 7) {
            // 2300 is 328 bands of 7 and 4 rows over, so the last band is shorter. Rows are
            // numbered from the bottom, as they are in the buffer, so r serves both as the start
            // line and as the buffer offset.
            int n = std::min(7, height - r);
            ASSERT_EQ(SetDIBits(dc, bands, static_cast<UINT>(r), static_cast<UINT>(n),
                                pixels.data() + stride * r, in.info(), DIB_RGB_COLORS),
                      n);
        }
        for (HBITMAP b : {whole, bands}) {
            HeaderBlock out = MakeHeader(width, height, 24);
            std::vector<std::uint8_t> back(out_stride * height, 0xEE);
            ASSERT_EQ(GetDIBits(dc, b, 0, height, back.data(), out.info(), DIB_RGB_COLORS), height);
            ASSERT_TRUE(back == want) << bits << " bits, " << (b == whole ? "whole" : "bands");
            DeleteObject(b);
        }
    }
    DeleteDC(dc);
    EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST_F(DibTest, EightBitsComeBackAsIndicesOfTheSelectedPalette) {
    // LOGPALETTE declares a single entry, so three more are placed right behind it to make room
    // for four.
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[3];
    } lp{};
    lp.header.palVersion = 0x300;
    lp.header.palNumEntries = 4;
    PALETTEENTRY colours[4] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {10, 20, 30, 0}};
    // The 16 bytes fill the header's own entry and then run on into the three entries after it.
    std::memcpy(lp.header.palPalEntry, colours, sizeof colours);
    HPALETTE palette = CreatePalette(&lp.header);
    HDC dc = CreateCompatibleDC(0);
    // The palette has to be selected before the calls below, because GetDIBits expresses 8-bit
    // pixels as indices into the palette of the context it is given.
    SelectPalette(dc, palette, FALSE);
    HeaderBlock in = MakeHeader(5, 1, 8, 4);
    for (int i = 0; i < 4; ++i) {
        // The two structures order their members differently, red first in PALETTEENTRY and blue
        // first in RGBQUAD, so they are copied by name.
        in.colours[i] = RGBQUAD{colours[i].peBlue, colours[i].peGreen, colours[i].peRed, 0};
    }
    std::uint8_t pixels[8] = {3, 1, 0, 2, 3};
    HBITMAP b = CreateDIBitmap(dc, &in.header, CBM_INIT, pixels, in.info(), DIB_RGB_COLORS);
    HeaderBlock out = MakeHeader(5, 1, 8);
    std::uint8_t back[8] = {};
    ASSERT_EQ(GetDIBits(dc, b, 0, 1, back, out.info(), DIB_RGB_COLORS), 1);
    // The row takes 8 bytes but only 5 are pixels; the padding is left out of the comparison.
    EXPECT_EQ(std::memcmp(back, pixels, 5), 0);
    // The returned colour table is checked as well: entry 3 of the palette is red 10, green 20,
    // blue 30.
    EXPECT_EQ(out.colours[3].rgbBlue, 30);
    EXPECT_EQ(out.header.biClrUsed, 0u);
    DeleteObject(b);
    DeleteDC(dc);
    DeleteObject(palette);
}

TEST_F(DibTest, NothingIsReadPastThePixelBlock) {
    // Each block is exactly as long as biSizeImage says, so a read past it is a fault
    // the address sanitizer reports. 16 and 32 bits arrive with rows sized for 24.
    HDC dc = CreateCompatibleDC(0);
    struct Case {
        int bits;
        std::size_t block;
        int black_rows_from_top;  // rows whose last pixel the block does not reach
    };
    const int w = 5, h = 4;
    // A 24-bit row of 5 pixels takes 16 bytes, so the first two blocks have 64. Rows of 16 bits
    // need only 12 bytes each, 48 in all, so none is missing. The 24-bit block holds the two
    // bottom rows. Three bytes at 8 bits, or one byte at 1 bit, reach only into the bottom row,
    // which leaves the three above it black.
    const Case cases[] = {
        {32, Stride(w, 24) * h, 1},  // rows of 20 bytes in 64: three rows and one pixel
        {16, Stride(w, 24) * h, 0}, {24, Stride(w, 24) * 2, 2}, {8, 3, 3}, {1, 1, 3},
    };
    for (const Case& c : cases) {
        HeaderBlock in = MakeHeader(w, h, c.bits);
        // Every colour is white, so a black pixel shows that missing data was not simply taken as
        // index 0.
        for (int i = 0; i < 256; ++i) in.colours[i] = RGBQUAD{255, 255, 255, 0};
        in.header.biSizeImage = static_cast<DWORD>(c.block);
        std::vector<std::uint8_t> block(c.block, 0xFF);
        HBITMAP b =
            CreateDIBitmap(dc, &in.header, CBM_INIT, block.data(), in.info(), DIB_RGB_COLORS);
        ASSERT_NE(b, 0) << c.bits;
        const win::gdi::Surface& s = *win::gdi::BitmapSurface(b);
        for (int y = 0; y < c.black_rows_from_top; ++y) {
            EXPECT_EQ(s.Pixel(w - 1, y), RGB(0, 0, 0)) << c.bits << " row " << y;
        }
        // The first bytes belong to the bottom left pixel, so a block that is too short must still
        // be used as far as it goes.
        EXPECT_EQ(s.Pixel(0, h - 1), RGB(255, 255, 255)) << c.bits;
        DeleteObject(b);
    }
    DeleteDC(dc);
}

TEST_F(DibTest, SixteenBitsAreFiveFiveFive) {
    HDC dc = CreateCompatibleDC(0);
    HeaderBlock in = MakeHeader(2, 1, 16);
    // Red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. A full part of 31 has to become
    // 255, not the 248 that a plain shift by 3 would give. Two pixels fill the 4-byte row exactly.
    std::uint16_t pixels[2] = {0x7C00, 0x001F | 0x03E0};
    HBITMAP b = CreateDIBitmap(dc, &in.header, CBM_INIT, pixels, in.info(), DIB_RGB_COLORS);
    EXPECT_EQ(win::gdi::BitmapSurface(b)->Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(win::gdi::BitmapSurface(b)->Pixel(1, 0), RGB(0, 255, 255));
    DeleteObject(b);
    DeleteDC(dc);
}

TEST_F(DibTest, RefusesWhatItCannotMake) {
    HDC dc = CreateCompatibleDC(0);
    std::uint8_t pixels[64] = {};
    struct Case {
        const char* what;
        int width, height, bits;
        DWORD compression;
        DWORD size;
    } cases[] = {
        {"2 bits", 4, 4, 2, BI_RGB, 40},        {"0 bits", 4, 4, 0, BI_RGB, 40},
        {"bit fields", 4, 4, 16, 3, 40},        {"RLE8 of 4 bits", 4, 4, 4, BI_RLE8, 40},
        {"no width", 0, 4, 8, BI_RGB, 40},      {"top-down", 4, -4, 8, BI_RGB, 40},
        {"too large", 40000, 4, 8, BI_RGB, 40}, {"short header", 4, 4, 8, BI_RGB, 20},
    };
    for (const Case& c : cases) {
        HeaderBlock in = MakeHeader(c.width, c.height, c.bits);
        // These fields are set after MakeHeader, which would otherwise give BI_RGB and the full
        // header size of 40. Each case departs from an acceptable header in one respect: RLE8, for
        // instance, needs 8 bits a pixel, and a negative height asks for rows from the top down.
        in.header.biCompression = c.compression;
        in.header.biSize = c.size;
        EXPECT_EQ(CreateDIBitmap(dc, &in.header, CBM_INIT, pixels, in.info(), DIB_RGB_COLORS), 0)
            << c.what;
    }
    // Only the context is left, so the refused calls must not leave a half-made bitmap behind.
    EXPECT_EQ(LiveObjectCount(), 1u);
    DeleteDC(dc);
}

TEST_F(DibTest, RunLengthCodedPixelsAreUnpacked) {
    HDC dc = CreateCompatibleDC(0);
    HeaderBlock in = MakeHeader(6, 2, 8, 3);
    in.header.biCompression = BI_RLE8;
    in.colours[1] = RGBQUAD{0, 0, 255, 0};
    in.colours[2] = RGBQUAD{0, 255, 0, 0};
    // Bottom row: three of colour 1, then literally 2 1 2; end of line; top row: a
    // delta of 4, one of colour 2, end of bitmap.
    std::uint8_t code[] = {3, 1, 0, 3, 2, 1, 2, 0, 0, 0, 0, 2, 4, 0, 1, 2, 0, 1};
    // The length of run-length code does not follow from the width and height, so the header has
    // to state it.
    in.header.biSizeImage = sizeof code;
    HBITMAP b = CreateDIBitmap(dc, &in.header, CBM_INIT, code, in.info(), DIB_RGB_COLORS);
    ASSERT_NE(b, 0);
    const win::gdi::Surface& s = *win::gdi::BitmapSurface(b);
    COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), none = RGB(0, 0, 0);
    // The zero after the literal 2 1 2 only pads three bytes to an even count and is no pixel. The
    // delta skips columns 0 to 3 of the top row, and the bitmap ends before column 5; these stay
    // black, which is also what colour 0 would give.
    COLORREF bottom[6] = {red, red, red, green, red, green};
    COLORREF top[6] = {none, none, none, none, green, none};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(s.Pixel(x, 1), bottom[x]) << x;
        EXPECT_EQ(s.Pixel(x, 0), top[x]) << x;
    }
    DeleteObject(b);
    DeleteDC(dc);
}

TEST_F(DibTest, CoreHeadersUseThreeByteColours) {
    HDC dc = CreateCompatibleDC(0);
    // The core header has 16-bit sizes and is followed by 3-byte colours without a reserved byte.
    // Its first field, the header's size, is what tells it apart once the pointer is cast to
    // BITMAPINFOHEADER. The rest says 2 wide, 1 high, 1 plane, 1 bit.
    struct {
        BITMAPCOREHEADER header;
        RGBTRIPLE colours[2];
    } core{{sizeof(BITMAPCOREHEADER), 2, 1, 1, 1}, {{1, 2, 3}, {40, 50, 60}}};
    // 0x40 is 01000000, so the left pixel has index 0 and the next has index 1. The colours are
    // stored blue first, so {1, 2, 3} is RGB(3, 2, 1).
    std::uint8_t pixels[4] = {0x40, 0, 0, 0};
    HBITMAP b = CreateDIBitmap(dc, reinterpret_cast<BITMAPINFOHEADER*>(&core), CBM_INIT, pixels,
                               reinterpret_cast<BITMAPINFO*>(&core), DIB_RGB_COLORS);
    ASSERT_NE(b, 0);
    EXPECT_EQ(win::gdi::BitmapSurface(b)->Pixel(0, 0), RGB(3, 2, 1));
    EXPECT_EQ(win::gdi::BitmapSurface(b)->Pixel(1, 0), RGB(60, 50, 40));
    DeleteObject(b);
    DeleteDC(dc);
}

TEST_F(DibTest, GetDIBitsWithoutBitsFillsInTheHeader) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP b = CreateCompatibleBitmap(dc, 7, 3);
    // Size and depth are zero on purpose: with null bits GetDIBits is asked to describe the
    // bitmap, and the later calls use the header it filled in.
    HeaderBlock h = MakeHeader(0, 0, 0);
    EXPECT_NE(GetDIBits(dc, b, 0, 3, nullptr, h.info(), DIB_RGB_COLORS), 0);
    EXPECT_EQ(h.header.biWidth, 7);
    EXPECT_EQ(h.header.biHeight, 3);
    EXPECT_EQ(h.header.biBitCount, 24);
    // Seven pixels take 21 bytes, padded to 24, for 3 rows.
    EXPECT_EQ(h.header.biSizeImage, 24u * 3);
    // Lines from the bottom: line 0 is the bitmap's last row.
    win::gdi::BitmapSurface(b)->SetPixel(0, 2, RGB(1, 2, 3));
    std::uint8_t line[24] = {};
    EXPECT_EQ(GetDIBits(dc, b, 0, 1, line, h.info(), DIB_RGB_COLORS), 1);
    // The first byte is blue, which is 3 in the pixel set above.
    EXPECT_EQ(line[0], 3);
    EXPECT_EQ(GetDIBits(dc, b, 5, 1, line, h.info(), DIB_RGB_COLORS), 0);
    DeleteObject(b);
    DeleteDC(dc);
}

}  // namespace

namespace {

using mirevo::testing::Canvas;

TEST_F(DibTest, SetDIBitsWritesLinesFromTheBottom) {
    Canvas canvas(3, 4, RGB(9, 9, 9));
    // The header describes the full bitmap even though the buffer holds just two of its lines.
    HeaderBlock h = MakeHeader(3, 4, 24);
    // Two lines starting at line 1: the bitmap's rows 2 and 1 (from the top).
    std::uint8_t bits[2 * 12] = {};
    for (int i = 0; i < 3; ++i) {
        // Each line is 9 bytes padded to 12, and within a pixel byte 2 is red and byte 1 is green.
        bits[i * 3 + 2] = 200;       // line 1 red
        bits[12 + i * 3 + 1] = 100;  // line 2 green
    }
    EXPECT_EQ(SetDIBits(canvas.dc, canvas.bitmap, 1, 2, bits, h.info(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(canvas.at(0, 3), RGB(9, 9, 9));
    EXPECT_EQ(canvas.at(0, 2), RGB(200, 0, 0));
    EXPECT_EQ(canvas.at(2, 1), RGB(0, 100, 0));
    EXPECT_EQ(canvas.at(0, 0), RGB(9, 9, 9));
    // Lines run from 0 to 3, so starting at 4 writes nothing and returns 0.
    EXPECT_EQ(SetDIBits(canvas.dc, canvas.bitmap, 4, 1, bits, h.info(), DIB_RGB_COLORS), 0);
}

TEST_F(DibTest, ABitmapMadeWithoutItsPixelsIsBlackWhereNothingWasWritten) {
    // Large enough that its buffer is a former bitmap's, kept for reuse: nothing that one
    // held may show, whichever way the pixels are looked at.
    const int w = 640, h = 600;
    // 640 pixels take exactly 1920 bytes, so these rows have no padding.
    const std::size_t stride = Stride(w, 24);
    HeaderBlock full = MakeHeader(w, h, 24), narrow = MakeHeader(w / 2, h, 24);
    // White marks what a former bitmap held, 0x40 what a band wrote, and zero what nobody wrote,
    // so a wrong byte also tells where it came from.
    std::vector<std::uint8_t> white(stride * h, 0xFF), grey(stride * h, 0x40);
    struct Band {
        int start, lines;
        bool narrow = false;
    };
    enum Look { kGetDIBits, kThroughAContext };
    struct Case {
        const char* what;
        std::vector<Band> bands;
        Look look;
        int grey_from, grey_to, grey_columns;  // the grey rows, counted from the bottom
    } cases[] = {
        {"nothing written", {}, kGetDIBits, 0, 0, w},
        {"bands from the bottom", {{0, 200}, {200, 250}}, kGetDIBits, 0, 450, w},
        {"bands from the bottom, through a context",
         {{0, 200}, {200, 250}},
         kThroughAContext,
         0,
         450,
         w},
        {"every row in bands", {{0, 300}, {300, 300}}, kGetDIBits, 0, 600, w},
        {"a band above the bottom first, then the gap",
         {{100, 100}, {0, 100}},
         kGetDIBits,
         0,
         200,
         w},
        {"a band above the bottom alone", {{300, 100}}, kThroughAContext, 300, 400, w},
        {"a band narrower than the bitmap", {{0, 600, true}}, kGetDIBits, 0, 600, w / 2},
    };
    HDC dc = CreateCompatibleDC(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A white bitmap of the same size is made and deleted just before each case, so that the
        // next one can receive its buffer with the white still in it.
        HBITMAP old =
            CreateDIBitmap(dc, &full.header, CBM_INIT, white.data(), full.info(), DIB_RGB_COLORS);
        DeleteObject(old);
        HBITMAP b = CreateDIBitmap(dc, &full.header, 0, nullptr, nullptr, 0);
        ASSERT_NE(b, 0);
        for (const Band& band : c.bands) {
            BITMAPINFO* info = band.narrow ? narrow.info() : full.info();
            // Each band passes the start of the grey buffer, which works because all its bytes are
            // alike. The narrow header makes rows of 960 bytes, so its 600 lines use half of the
            // buffer.
            EXPECT_EQ(SetDIBits(dc, b, band.start, band.lines, grey.data(), info, DIB_RGB_COLORS),
                      band.lines);
        }
        HBITMAP seen = b;
        // The canvas starts in a colour that is neither black nor grey, so parts that BitBlt
        // leaves out would fail the comparison.
        Canvas canvas(w, h, RGB(1, 2, 3));
        if (c.look == kThroughAContext) {
            HDC source = CreateCompatibleDC(0);
            HGDIOBJ before = SelectObject(source, b);
            BitBlt(canvas.dc, 0, 0, w, h, source, 0, 0, SRCCOPY);
            // The bitmap is taken out of the context again so that it can be deleted at the end of
            // the case.
            SelectObject(source, before);
            DeleteDC(source);
            seen = canvas.bitmap;
        }
        HeaderBlock out = MakeHeader(w, h, 24);
        std::vector<std::uint8_t> rows(stride * h);
        ASSERT_EQ(GetDIBits(dc, seen, 0, h, rows.data(), out.info(), DIB_RGB_COLORS), h);
        for (int r = 0; r < h; ++r) {
            bool grey_row = r >= c.grey_from && r < c.grey_to;
            std::vector<std::uint8_t> expected(stride, 0);
            // The rest of the row stays zero. For the narrow band 320 * 3 = 960 bytes are grey and
            // the other 960 must be black.
            if (grey_row) std::memset(expected.data(), 0x40, std::size_t(c.grey_columns) * 3);
            ASSERT_EQ(std::memcmp(rows.data() + stride * r, expected.data(), stride), 0)
                << "row " << r;
        }
        DeleteObject(b);
    }
    DeleteDC(dc);
}

TEST_F(DibTest, DeviceFormatBitsOfCreateBitmap) {
    // One bit per pixel, rows padded to a word: set bits are white.
    std::uint8_t mono[2 * 2] = {0xA0, 0x00, 0x40, 0x00};
    // Unlike DIB rows, these start at the top. 0xA0 begins with the bits 101, giving white, black,
    // white in row 0, and 0x40 begins with 010, giving white in the middle of row 1.
    HBITMAP b = CreateBitmap(3, 2, 1, 1, mono);
    ASSERT_NE(b, 0);
    const win::gdi::Surface& s = *win::gdi::BitmapSurface(b);
    EXPECT_EQ(s.Pixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(s.Pixel(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(s.Pixel(2, 0), RGB(255, 255, 255));
    EXPECT_EQ(s.Pixel(1, 1), RGB(255, 255, 255));
    // 24 bits: 9 bytes a row padded to 10; GetBitmapBits gives the same layout back.
    std::uint8_t colour[2 * 10] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0,
                                   10, 11, 12, 13, 14, 15, 16, 17, 18, 0};
    HBITMAP c = CreateBitmap(3, 2, 1, 24, colour);
    // Row 1 starts at byte 10, so its middle pixel is the bytes 13, 14, 15, stored blue first.
    EXPECT_EQ(win::gdi::BitmapSurface(c)->Pixel(1, 1), RGB(15, 14, 13));
    std::uint8_t back[20];
    // The return value counts bytes, and the comparison that follows includes the two padding
    // bytes.
    EXPECT_EQ(GetBitmapBits(c, sizeof back, back), 20);
    EXPECT_EQ(std::memcmp(back, colour, sizeof back), 0);
    EXPECT_EQ(CreateBitmap(3, 2, 1, 8, colour), 0);  // no device format of 8 bits
    // Two planes are refused as well, even at a depth that is accepted with one.
    EXPECT_EQ(CreateBitmap(3, 2, 2, 1, nullptr), 0);
    DeleteObject(b);
    DeleteObject(c);
}

}  // namespace
