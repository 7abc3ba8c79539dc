// ComposeMasked: pixels close to the key colour are left out, the bounds of the
// tolerance included; 8-bit pictures are keyed by their colour table and written as
// indexes; the placement point cuts what falls outside; no memory, no result.
#include "image/compose_masked.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/kernel/memory_faults.h"
#include "platform/kernel/tasks.h"
#include "support/program_texts.h"
#include "tests/common/colour_pictures.h"
#include "tests/common/message_boxes.h"

namespace {

using test::PixelOf;
using ColourAt = std::function<COLORREF(int x, int y)>;

// A device bitmap whose pixel (x, y), counted from the top, has the colour.
HBITMAP MakeBitmap(int w, int h, const ColourAt& colour) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // Rows of a DIB are padded to a multiple of four bytes: a width of 2 needs 6 bytes of colour
    // and takes 8.
    int stride = (w * 3 + 3) / 4 * 4;
    std::vector<BYTE> bits(stride * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A positive biHeight means that the bottom row comes first in memory, so y = 0 goes
            // into the last row of the buffer.
            BYTE* p = &bits[(h - 1 - y) * stride + x * 3];
            COLORREF c = colour(x, y);
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    HDC dc = GetDC(0);
    // CBM_INIT copies the pixels into the new bitmap, so the local buffer may go when the function
    // returns. The caller owns the bitmap and frees it with DeleteObject.
    HBITMAP bitmap = CreateDIBitmap(dc, &header, CBM_INIT, bits.data(),
                                    reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    ReleaseDC(0, dc);
    return bitmap;
}

// Sets the globals Instance, Title and MemoryMessage before each test and checks afterwards that
// no global memory block is left. The reset in the constructor keeps blocks of earlier tests out
// of that count.
class ComposeMaskedTest : public ::testing::Test {
  protected:
    ComposeMaskedTest() {
        win::memory::ResetGlobalMemory();
        Instance = win::tasks::ProgramInstance();
        lstrcpy(Title, "Mirevista");
        LoadString(Instance, 8, MemoryMessage, sizeof MemoryMessage);
    }
    ~ComposeMaskedTest() override {
        EXPECT_EQ(win::memory::LiveBlocks(), 0u) << "every block is freed";
        win::memory::ResetGlobalMemory();
    }
    // As a member it exists before the constructor's body runs and until after the destructor's
    // body, so it is there for the whole test.
    test::MessageBoxes boxes_;
};

// The current picture's colour. No cel pixel in these tests has it, so finding it in a result
// means that nothing was written there.
constexpr COLORREF kBase = RGB(1, 2, 3);

TEST_F(ComposeMaskedTest, APixelWithinTheToleranceIsLeftOutAndOneBeyondItIsWritten) {
    // The tolerance holds for each channel by itself, not for the sum: with tolerance 5, (104,
    // 145, 205) is off by 4, 5 and 5 and is still left out, while (100, 156, 200) is written
    // because green alone is off by 6.
    const KeyColour key0{100, 150, 200, 0}, key5{100, 150, 200, 5};
    struct Case {
        KeyColour key;
        COLORREF pixel;
        bool written;
    } cases[] = {
        {key0, RGB(100, 150, 200), false},
        {key0, RGB(101, 150, 200), true},
        {key0, RGB(100, 149, 200), true},
        {key5, RGB(105, 150, 200), false},  // red + 5
        {key5, RGB(106, 150, 200), true},   // red + 6
        {key5, RGB(95, 150, 200), false},
        {key5, RGB(94, 150, 200), true},
        {key5, RGB(104, 145, 205), false},
        {key5, RGB(100, 156, 200), true},
        {key5, RGB(100, 150, 194), true},
        // A key beyond the colour bytes still takes the pixels near it.
        {KeyColour{-3, 260, 0, 5}, RGB(0, 255, 2), false},
        // A negative tolerance keys nothing.
        {KeyColour{100, 150, 200, -1}, RGB(100, 150, 200), true},
    };
    HBITMAP base = MakeBitmap(4, 4, [](int, int) { return kBase; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "pixel " << std::hex << c.pixel << " key " << std::dec << c.key.red << ","
                     << c.key.green << "," << c.key.blue << " tolerance " << c.key.tolerance);
        // The second pixel, (9, 9, 9), is far from every key in the table. It must arrive in each
        // case, which shows that a base colour beside it comes from the key and not from a cel
        // that was misplaced or never drawn.
        HBITMAP cel = MakeBitmap(2, 1, [&](int x, int) { return x == 0 ? c.pixel : RGB(9, 9, 9); });
        HBITMAP result = ComposeMasked(0, base, cel, 0, 0, 1, 2, c.key);
        ASSERT_NE(result, 0);
        EXPECT_EQ(PixelOf(result, 1, 2), c.written ? c.pixel : kBase);
        EXPECT_EQ(PixelOf(result, 2, 2), RGB(9, 9, 9));
        EXPECT_EQ(PixelOf(base, 1, 2), kBase) << "the current bitmap itself is not changed";
        DeleteObject(result);
        DeleteObject(cel);
    }
    DeleteObject(base);
}

TEST_F(ComposeMaskedTest, OnlyThePartThatFallsInsideTheCurrentPictureIsWritten) {
    // Each cel pixel carries its own coordinates, so a shift by a single pixel shows as a wrong
    // colour. Blue 99 keeps them all apart from kBase, whose blue is 3.
    auto cel_colour = [](int x, int y) { return RGB(x, y, 99); };
    struct Case {
        int column, row;
    } cases[] = {{10, 2}, {-2, -1}, {18, 5}, {20, 0}, {0, 6}, {-30, 0}};
    HBITMAP base = MakeBitmap(20, 6, [](int, int) { return kBase; });
    HBITMAP cel = MakeBitmap(30, 3, cel_colour);  // wider than the current picture
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.column << "," << c.row);
        // At (-2, -1) cel columns 2 to 21 and rows 1 and 2 remain; at (18, 5) only two pixels do.
        // The last three places lie just outside the right, bottom and left edges, where the
        // result is still a bitmap, an unchanged copy of the current picture.
        HBITMAP result = ComposeMasked(0, base, cel, 0, 0, c.column, c.row, KeyColour{});
        ASSERT_NE(result, 0);
        BITMAP bm;
        GetObject(result, sizeof bm, &bm);
        // The result takes its size from the current picture, never from the wider cel.
        EXPECT_EQ(bm.bmWidth, 20);
        EXPECT_EQ(bm.bmHeight, 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 20; ++x) {
                // The cel pixel that lies over (x, y): placed at (-2, -1), result pixel (0, 0)
                // shows cel pixel (2, 1).
                int i = x - c.column, j = y - c.row;
                bool covered = i >= 0 && i < 30 && j >= 0 && j < 3;
                ASSERT_EQ(PixelOf(result, x, y), covered ? cel_colour(i, j) : kBase)
                    << x << "," << y;
            }
        }
        DeleteObject(result);
    }
    DeleteObject(cel);
    DeleteObject(base);
}

TEST_F(ComposeMaskedTest, NoMemoryNoResult) {
    HBITMAP base = MakeBitmap(8, 8, [](int, int) { return kBase; });
    HBITMAP cel = MakeBitmap(4, 4, [](int, int) { return RGB(7, 7, 7); });
    // Each of the four blocks in turn: the new picture's two, then the current one's.
    for (DWORD limit : {0u, 1064u + 10u, 1064u + 48u + 10u, 1064u + 48u + 1064u + 10u}) {
        SCOPED_TRACE(limit);
        // Forgets the boxes of the round before, so that the count below is for this call alone.
        boxes_.Clear();
        // A header with 256 colours takes 40 + 1024 = 1064 bytes, and the 4 by 4 picture at 24
        // bits takes 4 rows of 12, or 48. The extra 10 bytes are too few for the next block, so
        // each limit lets the earlier blocks through and fails exactly one further on.
        win::memory::SetByteLimit(limit);
        boxes_.Answer({IDCANCEL});
        EXPECT_EQ(ComposeMasked(0, base, cel, 0, 0, 0, 0, KeyColour{}), 0);
        EXPECT_EQ(boxes_.Shown().size(), 1u) << "the memory question, answered with cancel";
        // Blocks obtained before the failing one must be given back too.
        EXPECT_EQ(win::memory::LiveBlocks(), 0u);
        win::memory::ResetFaults();
    }
    // A missing bitmap on either side also gives no result.
    EXPECT_EQ(ComposeMasked(0, base, 0, 0, 0, 0, 0, KeyColour{}), 0);
    EXPECT_EQ(ComposeMasked(0, 0, cel, 0, 0, 0, 0, KeyColour{}), 0);
    DeleteObject(cel);
    DeleteObject(base);
}

// An 8-bit picture in memory: header, 256 colour entries and bottom-up rows.
struct Dib8 {
    // The vector starts zeroed, so header fields not set below are 0 and every colour entry is
    // black until a test changes it.
    Dib8(int w, int h, BYTE fill) : block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)) {
        header()->biSize = sizeof(BITMAPINFOHEADER);
        header()->biWidth = w;
        header()->biHeight = h;
        header()->biPlanes = 1;
        header()->biBitCount = 8;
        stride = (w + 3) / 4 * 4;
        // The fill covers the padding as well, which lets a test notice writes past the end of a
        // row.
        bits.assign(stride * h, fill);
    }
    BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
    RGBQUAD* table() { return reinterpret_cast<RGBQUAD*>(block.data() + sizeof(BITMAPINFOHEADER)); }
    BYTE& At(int x, int y) { return bits[(header()->biHeight - 1 - y) * stride + x]; }
    // The view points into this object's vectors, so it is valid only while the object lives and
    // neither vector is resized.
    DibPixels View() { return DibPixels{header(), bits.data()}; }
    std::vector<BYTE> block;
    std::vector<BYTE> bits;
    int stride = 0;
};

TEST(MaskPixels, EightBitIndexesAreKeyedByTheirColourAndWrittenAsIndexes) {
    Dib8 current(6, 2, 1);
    Dib8 cel(5, 1, 0);
    cel.table()[3] = {200, 150, 100, 0};  // blue, green, red: the key
    cel.table()[7] = {200, 150, 100, 0};  // another index of the same colour
    cel.table()[9] = {202, 150, 100, 0};  // within 2
    cel.table()[5] = {0, 0, 0, 0};
    const BYTE row[] = {3, 7, 5, 9, 5};
    for (int i = 0; i < 5; ++i) cel.At(i, 0) = row[i];
    // The cel lands on x 1 to 5 of the lower row. Indexes 3 and 7 have the key colour and 9 is 2
    // off in blue, so those places keep their 1; the two black pixels arrive as index 5.
    MaskPixels(current.View(), cel.View(), 1, 1, KeyColour{100, 150, 200, 2});
    const BYTE expected[] = {1, 1, 1, 5, 1, 5};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(current.At(x, 1), expected[x]) << x;
        EXPECT_EQ(current.At(x, 0), 1) << x;
    }
    // Padding bytes at the row ends are left alone.
    EXPECT_EQ(current.bits[6], 1);
    // The bottom row is stored first and has 6 pixels in a stride of 8, so bytes 6 and 7 are the
    // padding of the very row that was written to.
    EXPECT_EQ(current.bits[7], 1);
}

TEST(MaskPixels, OtherDepthsWriteNothing) {
    Dib8 current(4, 4, 1);
    Dib8 cel(2, 2, 5);
    // Only the headers change; the buffers keep their 8-bit layout. Both depths agree here, so it
    // is the depth itself that must be turned down. The cel is filled with 5, so any write would
    // show.
    current.header()->biBitCount = 4;
    cel.header()->biBitCount = 4;
    MaskPixels(current.View(), cel.View(), 0, 0, KeyColour{});
    for (BYTE b : current.bits) EXPECT_EQ(b, 1);
    // A picture of another depth than current's is not taken for current's form.
    current.header()->biBitCount = 8;
    cel.header()->biBitCount = 24;
    MaskPixels(current.View(), cel.View(), 0, 0, KeyColour{});
    for (BYTE b : current.bits) EXPECT_EQ(b, 1);
}

}  // namespace
