/*
 * Checks the copying of device bitmaps and palettes: a copy is a new handle with equal contents, a
 * failed allocation gives 0 and leaves no block behind, and the clipboard receives a copy of the
 * picture. The tests build their sources with Picture and Palette, then read the results back
 * through GDI with Bits, GetObject and GetPaletteEntries. Global memory and the clipboard outlive
 * a single test, so SetUp resets both, and TearDown expects no live block before it resets the
 * memory again.
 */
#include "image/device_bitmaps.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/clipboard.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/tasks.h"
#include "support/program_texts.h"
#include "tests/common/message_boxes.h"

namespace {

class DeviceBitmaps : public ::testing::Test {
  protected:
    void SetUp() override {
        win::memory::ResetGlobalMemory();
        Instance = win::tasks::ProgramInstance();
        lstrcpy(Title, "Mirevista");
        LoadString(Instance, 8, MemoryMessage, sizeof MemoryMessage);
        // A format left on the clipboard by an earlier test would upset the checks that
        // CountClipboardFormats is 0.
        if (OpenClipboard(0)) {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    void TearDown() override {
        EXPECT_EQ(win::memory::LiveBlocks(), 0u) << "every block is freed";
        win::memory::ResetGlobalMemory();
    }

    // A 24-bit device bitmap whose every byte differs from its neighbours'.
    static HBITMAP Picture(int width, int height) {
        // CreateBitmap takes rows padded to 16 bits: a width of 5 gives 15 bytes, rounded up to
        // 16, and a width of 64 gives 192, which is already even.
        int stride = (width * 3 + 1) / 2 * 2;
        std::vector<BYTE> bits(stride * height);
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 7 + 3);
        return CreateBitmap(width, height, 1, 24, bits.data());
    }
    // Reads whole rows, padding included, so comparing two results also compares the pad byte of
    // rows with an odd byte count.
    static std::vector<BYTE> Bits(HBITMAP bitmap) {
        BITMAP info;
        GetObject(bitmap, sizeof info, &info);
        std::vector<BYTE> bits(info.bmWidthBytes * info.bmHeight);
        GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
        return bits;
    }
    static HPALETTE Palette(int count) {
        // LOGPALETTE already contains one entry, so the block has room for one more than count.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = static_cast<WORD>(count);
        for (int i = 0; i < count; ++i) {
            logical->palPalEntry[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                       static_cast<BYTE>(i * 3), 0};
        }
        return CreatePalette(logical);
    }

    test::MessageBoxes boxes_;
};

TEST_F(DeviceBitmaps, ADuplicateHasTheSameSizeAndPixels) {
    // Widths 1, 5 and 33 give padded rows (33 x 3 = 99, stored as 100), while 64 gives rows
    // without padding.
    for (auto [width, height] : {std::pair{1, 1}, {5, 3}, {64, 2}, {33, 17}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        HBITMAP picture = Picture(width, height);
        for (HPALETTE palette : {HPALETTE(0), Palette(16)}) {
            HBITMAP duplicate = DuplicateBitmap(0, picture, palette);
            ASSERT_NE(duplicate, 0);
            EXPECT_NE(duplicate, picture);
            BITMAP a, b;
            GetObject(picture, sizeof a, &a);
            GetObject(duplicate, sizeof b, &b);
            EXPECT_EQ(b.bmWidth, width);
            EXPECT_EQ(b.bmHeight, height);
            EXPECT_EQ(Bits(duplicate), Bits(picture));
            DeleteObject(duplicate);
            if (palette) DeleteObject(palette);
        }
        DeleteObject(picture);
    }
}

TEST_F(DeviceBitmaps, NoMemoryNoDuplicate) {
    HBITMAP picture = Picture(8, 8);
    for (int failures : {1, 2}) {
        SCOPED_TRACE(failures);
        boxes_.Clear();
        // The header block's allocation, or the pixel block's after it.
        if (failures == 2) {
            // The limit admits the header block and 100 bytes more, too few for the pixels, which
            // need 8 x 8 x 3 = 192.
            win::memory::SetByteLimit(1064 + 100);
        } else {
            win::memory::FailNextAllocations(1);
        }
        // The answer must be queued before the call, because the question is asked and answered
        // inside DuplicateBitmap.
        boxes_.Answer({IDCANCEL});
        EXPECT_EQ(DuplicateBitmap(0, picture, 0), 0);
        EXPECT_EQ(boxes_.Shown().size(), 1u) << "the memory question, answered with cancel";
        // With two failures this shows that the header block, already allocated, is freed when the
        // pixel block is refused.
        EXPECT_EQ(win::memory::LiveBlocks(), 0u);
        win::memory::ResetFaults();
    }
    // The faults are cleared by now, so this 0 comes from the null bitmap and not from a refused
    // allocation.
    EXPECT_EQ(DuplicateBitmap(0, 0, 0), 0);
    DeleteObject(picture);
}

TEST_F(DeviceBitmaps, APictureWithoutAPaletteIsNotCopied) {
    HBITMAP picture = Picture(4, 4);
    EXPECT_EQ(CopyPictureToClipboard(0, picture, 0), 0);
    EXPECT_EQ(CountClipboardFormats(), 0);
    DeleteObject(picture);
}

TEST_F(DeviceBitmaps, ThePictureGoesToTheClipboardAsACopy) {
    // The display's device bitmaps are 24-bit: the palette is not offered with them.
    HBITMAP picture = Picture(6, 5);
    HPALETTE palette = Palette(16);
    EXPECT_TRUE(CopyPictureToClipboard(0, picture, palette));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_PALETTE));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(0));
    // The clipboard owns this handle, so the test reads it but does not delete it.
    auto copy = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    CloseClipboard();
    EXPECT_NE(copy, picture);
    EXPECT_EQ(Bits(copy), Bits(picture));
    DeleteObject(picture);
    DeleteObject(palette);
}

TEST_F(DeviceBitmaps, TheClipboardInUseTakesNothing) {
    HBITMAP picture = Picture(2, 2);
    HPALETTE palette = Palette(2);
    // The test holds the clipboard open itself, so the copy cannot open it and has to give up.
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_EQ(CopyPictureToClipboard(0, picture, palette), 0);
    CloseClipboard();
    EXPECT_EQ(CountClipboardFormats(), 0);
    DeleteObject(picture);
    DeleteObject(palette);
}

TEST_F(DeviceBitmaps, APaletteCopyHasEveryEntry) {
    for (int count : {1, 16, 256}) {
        SCOPED_TRACE(count);
        HPALETTE palette = Palette(count);
        HPALETTE copy = CopyPalette(0, palette);
        ASSERT_NE(copy, 0);
        EXPECT_NE(copy, palette);
        WORD copied = 0;
        GetObject(copy, sizeof copied, &copied);
        ASSERT_EQ(copied, count);
        std::vector<PALETTEENTRY> a(count), b(count);
        GetPaletteEntries(palette, 0, count, a.data());
        GetPaletteEntries(copy, 0, count, b.data());
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(a[i].peRed, b[i].peRed);
            EXPECT_EQ(a[i].peGreen, b[i].peGreen);
            EXPECT_EQ(a[i].peBlue, b[i].peBlue);
        }
        DeleteObject(palette);
        DeleteObject(copy);
    }
    // The failure is armed before Palette builds the source. Palette's own buffer is a
    // std::vector, so the failure is still waiting when CopyPalette allocates.
    win::memory::FailNextAllocations(1);
    HPALETTE palette = Palette(4);
    EXPECT_EQ(CopyPalette(0, palette), 0);
    DeleteObject(palette);
}

}  // namespace
