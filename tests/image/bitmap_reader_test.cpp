/*
 * Tests ReadBitmapFile with BMP and CS files built in memory and written into a sandbox. Read and
 * ReadNamed make the call and gather its outputs, with the message it showed, into a Result;
 * Release frees these and checks that no memory block is left over. Good pictures are compared
 * twice, the raw pixel block with the source bytes and the device bitmap with an independent
 * decoder. The LZSS ring keeps bytes from one call to the next, so the reference decoder must be
 * given the ring's top before the reader runs. Other tests inject read errors, memory limits and
 * damaged headers.
 */
#include "image/bitmap_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/cs_decoders.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/tasks.h"
#include "support/file_table.h"
#include "support/memory_blocks.h"
#include "support/program_texts.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"
#include "tests/common/picture_files.h"
#include "tests/common/picture_reference.h"
#include "tests/image/read_failures.h"

namespace {

using test::pictures::Bytes;
using test::pictures::CsLayout;
using test::pictures::Picture;

// As the tests below pair them: 69 for a file that cannot be opened, 73 for an empty one, 75 for a
// read error, 77 for a file cut short, 81 for an unknown or inconsistent format, 82 for bad header
// or table values, 84 for CS method 3.
constexpr UINT kMessages[] = {69, 73, 75, 77, 81, 82, 84};

// One call of the reader and what it left.
struct Result {
    HBITMAP bitmap = 0;
    HPALETTE palette = 0;
    // No test places a picture at -99, so a coordinate the reader did not set stands out.
    int x = -99, y = -99;
    HGLOBAL header = 0;
    WORD header_bytes = 0;
    HGLOBAL pixels = 0;
    DWORD pixel_bytes = 0;
    UINT message = 0;  // the message shown, 0 for none
};

// Resets the memory, file table and ring around each test, since all three are global. The tests
// hand every Result to Release where the read can have left blocks, because the count of live
// blocks is checked there.
class BitmapReader : public ::testing::Test {
  protected:
    void SetUp() override {
        win::memory::ResetGlobalMemory();
        // The pixel block is had without the fill; with it, a byte the reader leaves
        // unwritten shows as 0xCC.
        win::memory::FillOverwriteBlocks(true);
        InitFileTable();
        // A ring filled by an earlier test would change what matches at its top give.
        ResetLzssRing();
        Instance = win::tasks::ProgramInstance();
        lstrcpy(Title, "Mirevista");
        LoadString(Instance, 8, MemoryMessage, sizeof MemoryMessage);
    }
    void TearDown() override {
        // The first slot being free shows that the reader closed its file. This has to be asked
        // before CloseAllSlots, which would make it true in either case.
        EXPECT_EQ(FindFreeSlot(), 0) << "the file is closed";
        CloseAllSlots();
        win::memory::ResetGlobalMemory();
        ResetLzssRing();
    }

    Result Read(const Bytes& file, const char* name = "pic.bmp", HPALETTE palette = 0) {
        sandbox_.WriteFile(std::string("work/") + name, std::string(file.begin(), file.end()));
        return ReadNamed(name, palette);
    }

    Result ReadNamed(const char* name, HPALETTE palette = 0) {
        // Boxes of an earlier call go first, so those examined below belong to this one.
        boxes_.Clear();
        Result r;
        r.palette = palette;
        // The variables are passed as they stand: a palette given by the caller is the reader's to
        // delete, and blocks they hold are freed.
        r.bitmap = ReadBitmapFile(0, "d:\\", name, &r.palette, &r.x, &r.y, &r.header,
                                  &r.header_bytes, &r.pixels, &r.pixel_bytes);
        // The path in the messages, cut at 144 characters as the reader cuts it.
        std::string path = (std::string("d:\\") + name).substr(0, kPathBufferSize - 1);
        for (const test::ShownBox& box : boxes_.Shown()) {
            // The question to retry after a failed allocation has another style and is left to the
            // tests that expect it, so message stays 0 for it.
            if (box.style != MB_ICONEXCLAMATION) continue;
            EXPECT_EQ(box.caption, "Mirevista");
            EXPECT_EQ(box.beeps_before, 1);
            for (UINT id : kMessages) {
                if (box.text == test::MessageBoxes::Message(id, path)) r.message = id;
            }
            EXPECT_NE(r.message, 0u) << "a box that is not one of the reader's: " << box.text;
        }
        // A live block must come back with lock count 0; for a null handle the count is -1.
        EXPECT_EQ(win::memory::LockCount(r.header), r.header ? 0 : -1) << "blocks left unlocked";
        EXPECT_EQ(win::memory::LockCount(r.pixels), r.pixels ? 0 : -1);
        return r;
    }

    void Release(Result* r) {
        if (r->bitmap) DeleteObject(r->bitmap);
        if (r->palette) DeleteObject(r->palette);
        FreeBlock(&r->header);
        FreeBlock(&r->pixels);
        // With the two returned blocks freed, any block still alive would be one the reader took
        // for itself and did not give back.
        EXPECT_EQ(win::memory::LiveBlocks(), 0u) << "the reader keeps no block of its own";
    }

    // The device bitmap's pixels as a 24-bit DIB, bottom row first.
    static Bytes Pixels(HBITMAP bitmap, int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        // Rows are padded to 4 bytes: a width of 7 takes 21 bytes, so its stride is 24.
        Bytes rows(test::pictures::Stride(24, width) * height);
        HDC dc = CreateCompatibleDC(0);
        EXPECT_EQ(
            GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS),
            height);
        DeleteDC(dc);
        return rows;
    }

    // Copies the 18 bytes from kLzssRingStart, which a stream can refer to before it has written
    // them. It returns a copy, so a later read does not alter what the test holds.
    static std::array<std::uint8_t, 18> RingTop() {
        std::array<std::uint8_t, 18> top;
        std::memcpy(top.data(), LzssRing + kLzssRingStart, top.size());
        return top;
    }

    test::KernelSandbox sandbox_;
    test::MessageBoxes boxes_;
};

// The reader against the independent decoder over pictures of every bit count, both
// header kinds, short tables, odd sizes, and all three CS methods.
TEST_F(BitmapReader, AgreesWithTheReferenceOverACorpus) {
    test::pictures::RunTableForms run_forms;
    test::pictures::LzssForms lzss_forms;
    int files = 0;
    unsigned seed = 1;
    for (int bits : {1, 4, 8, 24}) {
        for (bool core : {false, true}) {
            for (int size : {1, 3, 7, 13, 34}) {
                for (int format = 0; format < 4; ++format) {  // BMP, then CS methods 0 to 2
                    // Above 8 bits there is no colour table, so the count is 0 and no palette is
                    // expected.
                    int full = bits <= 8 ? 1 << bits : 0;
                    int colours = full;
                    // Short tables are left to the 40-byte header, as the core header has no field
                    // for the number of colours.
                    if (!core && bits == 8 && size == 7) colours = 16;  // a short table
                    if (!core && bits == 4 && size == 13) colours = 5;
                    // The height differs from the width and grows with the format: size 7 gives
                    // 13, 14, 15 and 16 rows. The seed moves on here, so the lines below use the
                    // next value.
                    Picture p = test::pictures::MakePicture(bits, size, size * 2 - 1 + format, core,
                                                            colours, seed++);
                    Bytes file;
                    CsLayout cs;
                    // Places of both signs are needed. For the second file, size 1 with CS method
                    // 0, seed is already 3, so x is -40 - 1 = -41 and y is 300.
                    cs.x = (seed % 3 == 0) ? -40 - size : size * 5;
                    cs.y = (seed % 2 == 0) ? -7 : 300;
                    if (format == 0) {
                        file = test::pictures::BmpFile(p);
                        // A BMP file carries no place, and the reader reports 0, 0 for it.
                        cs.x = cs.y = 0;
                    } else {
                        cs.method = format - 1;
                        if (cs.method == 1) {
                            cs.packed =
                                test::pictures::EncodeRunTable(p.pixels, &cs.values, &run_forms);
                        } else if (cs.method == 2) {
                            cs.packed = test::pictures::EncodeLzss(p.pixels, &lzss_forms);
                        }
                        file = test::pictures::CsFile(p, cs);
                    }
                    SCOPED_TRACE(testing::Message() << "bits " << bits << " core " << core
                                                    << " size " << size << " format " << format);
                    // Decoded before the read, because reading an LZSS picture changes the ring's
                    // top.
                    auto expected = test::reference::Decode(file, RingTop());
                    ASSERT_TRUE(expected);
                    Result r = Read(file, format == 0 ? "pic.bmp" : "pic.cs");
                    ASSERT_NE(r.bitmap, 0);
                    EXPECT_EQ(r.message, 0u);
                    EXPECT_EQ(r.x, cs.x);
                    EXPECT_EQ(r.y, cs.y);
                    EXPECT_EQ(r.pixel_bytes, p.PixelSize());
                    // An 8-bit picture with a full table has 40 + 256 * 4 = 1064 bytes, or 12 +
                    // 256 * 3 = 780 with the core header. A short table of 16 colours has 40 + 64
                    // = 104.
                    EXPECT_EQ(r.header_bytes, (core ? 12 : 40) + colours * (core ? 3 : 4));
                    WORD entries = 0;
                    if (colours > 0) {
                        ASSERT_NE(r.palette, 0);
                        GetObject(r.palette, sizeof entries, &entries);
                    } else {
                        EXPECT_EQ(r.palette, 0);
                    }
                    EXPECT_EQ(entries, colours);
                    auto* block = static_cast<BYTE*>(GlobalLock(r.pixels));
                    // The block holds the pixels in the file's own bit count, unpacked but not
                    // converted; the comparison after it covers the colours as the bitmap shows
                    // them.
                    EXPECT_EQ(Bytes(block, block + r.pixel_bytes), p.pixels);
                    GlobalUnlock(r.pixels);
                    EXPECT_EQ(Pixels(r.bitmap, expected->width, expected->height), expected->rows);
                    Release(&r);
                    ++files;
                }
            }
        }
    }
    // 4 bit counts, 2 header kinds, 5 sizes and 4 formats make 160, so no combination was passed
    // over.
    EXPECT_EQ(files, 160);
    // The corpus holds every form of both codes.
    EXPECT_GT(run_forms.literal, 0);
    EXPECT_GT(run_forms.short_repeat, 0);
    EXPECT_GT(run_forms.index_byte, 0);
    EXPECT_GT(run_forms.count_byte, 0);
    EXPECT_GT(run_forms.both_bytes, 0);
    EXPECT_GT(run_forms.empty_repeat, 0);
    EXPECT_GT(lzss_forms.literal, 0);
    EXPECT_GT(lzss_forms.zero_ring_match, 0);
    EXPECT_GT(lzss_forms.overlapping_match, 0);
}

TEST_F(BitmapReader, PicturesOfManyReadsAgreeWithTheReference) {
    // Plain pixels come in reads of 65534 bytes and go to the bitmap row by row as they
    // arrive: rows split between reads, and rows longer than one read.
    struct Case {
        int bits, width, height;
        bool core;
        int colours;
        bool cs;  // a CS file of method 0
    } cases[] = {
        {24, 700, 100, false, 0, false}, {8, 1001, 130, false, 16, false},
        {4, 3001, 90, true, 16, false},  {1, 9000, 120, false, 2, false},
        {24, 22000, 3, false, 0, false}, {24, 500, 300, false, 0, true},
        {8, 2000, 70, false, 256, true},
    };
    // With 24 bits and a width of 700 the stride is 2100: the first read ends 434 bytes into the
    // 32nd row, after 31 rows or 65100 bytes. A width of 22000 has a stride of 66000, more than
    // one read holds.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.width << " x " << c.height);
        Picture p = test::pictures::MakePicture(c.bits, c.width, c.height, c.core, c.colours, 77);
        Bytes file = c.cs ? test::pictures::CsFile(p, CsLayout{}) : test::pictures::BmpFile(p);
        auto expected = test::reference::Decode(file, RingTop());
        ASSERT_TRUE(expected);
        Result r = Read(file, c.cs ? "big.cs" : "big.bmp");
        ASSERT_NE(r.bitmap, 0);
        // Guards the point of the test: a picture that fits into one read would not split any row.
        ASSERT_GT(r.pixel_bytes, 65534u);
        auto* block = static_cast<BYTE*>(GlobalLock(r.pixels));
        EXPECT_EQ(Bytes(block, block + r.pixel_bytes), p.pixels);
        GlobalUnlock(r.pixels);
        EXPECT_EQ(Pixels(r.bitmap, c.width, c.height), expected->rows);
        Release(&r);
    }
}

TEST_F(BitmapReader, AFailedReadLeavesZerosWhereTheFileGaveNothing) {
    // The pixel block is had without the fill that shows unwritten memory (as in the
    // program, unlike the other tests here), and a block of this size reuses the buffer
    // of the picture read before: none of that may stay.
    win::memory::FillOverwriteBlocks(false);
    Picture p = test::pictures::MakePicture(24, 600, 600, false, 0, 21);
    Bytes bmp = test::pictures::BmpFile(p);
    CsLayout method3;
    method3.method = 3;
    method3.packed = {1, 2, 3, 4};
    // 327670 of the picture's 1080000 bytes, so the failure falls well inside the pixels.
    const std::size_t five_reads = 5 * 65534;
    struct Case {
        const char* what;
        Bytes file;
        int good_reads;  // host reads before one fails, -1 for none
        UINT message;
        std::size_t read_plain;  // pixel bytes the file gave
    } cases[] = {
        {"a read error in the pixels", bmp, 4 + 5, 75, five_reads},
        {"CS method 3", test::pictures::CsFile(p, method3), -1, 84, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This read fills a buffer of the same size with real pixels and gives it back, so the
        // failing read has old data to expose.
        Result whole = Read(bmp, "whole.bmp");
        ASSERT_NE(whole.bitmap, 0);
        Release(&whole);
        sandbox_.WriteFile("work/bad.bmp", std::string(c.file.begin(), c.file.end()));
        // Set after the file is written, and lifted straight after the call, so that the failure
        // meets this read alone.
        test::FailReadsAfter(c.good_reads);
        Result r = ReadNamed("bad.bmp");
        test::FailReadsAfter(-1);
        EXPECT_EQ(r.bitmap, 0);
        EXPECT_EQ(r.message, c.message);
        // A failed read returns no bitmap but still leaves the pixel block at its full size.
        ASSERT_EQ(r.pixel_bytes, p.pixels.size());
        auto* block = static_cast<BYTE*>(GlobalLock(r.pixels));
        // What the file gave stays in place and the rest is zero. For method 3 nothing was given,
        // so the whole block is zero.
        Bytes expected(p.pixels.begin(), p.pixels.begin() + c.read_plain);
        expected.resize(p.pixels.size(), 0);
        EXPECT_TRUE(Bytes(block, block + r.pixel_bytes) == expected);
        GlobalUnlock(r.pixels);
        Release(&r);
    }
}

TEST_F(BitmapReader, ShortStreamsLeaveZeros) {
    Picture p = test::pictures::MakePicture(24, 20, 10, false, 0, 5);
    for (int method : {1, 2}) {
        CsLayout cs;
        cs.method = method;
        cs.packed = method == 1 ? test::pictures::EncodeRunTable(p.pixels, &cs.values, nullptr,
                                                                 /*end_marker=*/false)
                                : test::pictures::EncodeLzss(p.pixels);
        // The stream is shortened before CsFile builds the file around it, so the file is
        // consistent and the read succeeds. A file that promises more than it holds is refused
        // with message 77 instead.
        cs.packed.resize(cs.packed.size() / 3);
        Bytes file = test::pictures::CsFile(p, cs);
        auto expected = test::reference::Decode(file, RingTop());
        Result r = Read(file, "short.cs");
        ASSERT_NE(r.bitmap, 0) << method;
        auto* block = static_cast<BYTE*>(GlobalLock(r.pixels));
        Bytes got(block, block + r.pixel_bytes);
        GlobalUnlock(r.pixels);
        // The stream ends long before the last row, so the final byte can only be the zero the
        // block began with.
        EXPECT_EQ(got.back(), 0) << method;
        EXPECT_NE(got, p.pixels);
        EXPECT_EQ(Pixels(r.bitmap, 20, 10), expected->rows) << method;
        Release(&r);
    }
    // A stream longer than the picture stops at the pixel block's end.
    CsLayout cs;
    cs.method = 1;
    cs.values = {9, 8, 7, 6};
    cs.packed = {0x70, 255, 0x70, 255, 0};
    Picture small = test::pictures::MakePicture(24, 4, 4, false, 0, 6);
    Result r = Read(test::pictures::CsFile(small, cs), "long.cs");
    ASSERT_NE(r.bitmap, 0);
    // 4 pixels of 3 bytes make a stride of 12, and 4 rows make 48.
    EXPECT_EQ(r.pixel_bytes, 48u);
    Release(&r);
}

// LZSS pictures large enough to go to the bitmap in pieces while they are decoded (the
// largest on a thread of their own), at every bit count the bitmap takes row by row,
// whole and with the stream cut short.
TEST_F(BitmapReader, LargeLzssPicturesAgreeWithTheReference) {
    struct Case {
        int bits, width, height;
    };
    // Collects over the cases whether the path with a separate thread was taken. If
    // kDecodeAsideBytes were raised above the largest pictures, 1100000 and 1092000 bytes here,
    // the test would otherwise pass without touching it.
    bool went_aside = false;
    for (Case c : {Case{8, 301, 250}, Case{24, 123, 200}, Case{4, 517, 300}, Case{1, 1001, 700},
                   Case{8, 1100, 1000}, Case{24, 700, 520}}) {
        Picture p = test::pictures::MakePicture(c.bits, c.width, c.height, false,
                                                c.bits <= 8 ? 1 << c.bits : 0, 11);
        for (bool cut : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, cut " << cut);
            CsLayout cs;
            cs.method = 2;
            cs.packed = test::pictures::EncodeLzss(p.pixels);
            // As the file is built after the cut, its sizes agree with the shorter stream and the
            // read still yields a bitmap.
            if (cut) cs.packed.resize(cs.packed.size() * 2 / 3);
            Bytes file = test::pictures::CsFile(p, cs);
            auto expected = test::reference::Decode(file, RingTop());
            ASSERT_TRUE(expected);
            Result r = Read(file, "big.cs");
            ASSERT_NE(r.bitmap, 0);
            EXPECT_EQ(r.message, 0u);
            // More than two progress steps, so the rows reach the bitmap in several pieces and not
            // in one at the end.
            ASSERT_GT(r.pixel_bytes, 2 * kLzssProgressBytes);
            went_aside |= r.pixel_bytes >= kDecodeAsideBytes;
            auto* block = static_cast<BYTE*>(GlobalLock(r.pixels));
            Bytes got(block, block + r.pixel_bytes);
            GlobalUnlock(r.pixels);
            // The cut stream must give different pixels, which shows that the cut reached into
            // picture data.
            EXPECT_EQ(got == p.pixels, !cut);
            EXPECT_TRUE(Pixels(r.bitmap, c.width, c.height) == expected->rows);
            Release(&r);
        }
    }
    EXPECT_TRUE(went_aside) << "no case is large enough for the decoding thread";
}

TEST_F(BitmapReader, TheLastCallsRingTopShowsInTheNext) {
    // Matches at 4078 read what the previous LZSS picture left there.
    Picture first = test::pictures::MakePicture(24, 64, 64, false, 0, 9);
    CsLayout cs;
    cs.method = 2;
    cs.packed = test::pictures::EncodeLzss(first.pixels);
    Result r = Read(test::pictures::CsFile(first, cs), "first.cs");
    Release(&r);
    // Taken between the two reads: it is what the first picture left, and the second will
    // overwrite it.
    auto top = RingTop();
    Picture second = test::pictures::MakePicture(24, 2, 3, false, 0, 10);  // 24 bytes
    // The stream consists of matches at the ring's top. The first 18 bytes of the picture must
    // equal that top, and the remaining 6 of the 24 come from the same place.
    cs.packed = {0x00, 0xEE, 0xFF, 0xEE, 0xF3};
    Bytes file = test::pictures::CsFile(second, cs);
    r = Read(file, "second.cs");
    auto* block = static_cast<BYTE*>(GlobalLock(r.pixels));
    EXPECT_EQ(Bytes(block, block + 18), Bytes(top.begin(), top.end()));
    GlobalUnlock(r.pixels);
    EXPECT_EQ(Pixels(r.bitmap, 2, 3), test::reference::Decode(file, top)->rows);
    Release(&r);
}

TEST_F(BitmapReader, FailuresShowTheirMessage) {
    Picture p8 = test::pictures::MakePicture(8, 5, 4, false, 256, 3);
    Bytes bmp = test::pictures::BmpFile(p8);
    // Returns a changed copy, with the value stored low byte first as the headers have it. In a
    // BMP file the 40-byte header starts at 14, which puts the width at 18, the height at 22, the
    // bit count at 28 and biClrUsed at 46.
    auto with = [](Bytes b, std::size_t at, std::uint32_t v, int bytes = 4) {
        for (int k = 0; k < bytes; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
        return b;
    };
    auto cut = [](Bytes b, std::size_t size) {
        b.resize(size);
        return b;
    };
    auto cs_file = [&](CsLayout cs) { return test::pictures::CsFile(p8, cs); };
    CsLayout lzss;
    lzss.method = 2;
    lzss.packed = test::pictures::EncodeLzss(p8.pixels);
    CsLayout method3 = lzss;
    method3.method = 3;
    CsLayout bad_index;
    bad_index.method = 1;
    bad_index.values = {1, 2, 3, 4};
    bad_index.packed = {0x11, 0x12, 0};
    CsLayout big_table = bad_index;
    // 1024 bytes of values is the limit, so this table is too large whatever its stream says.
    big_table.values.assign(1028, 0);
    CsLayout long_stream = lzss;
    // The field claims 100000 bytes while the stream itself stays as short as before.
    long_stream.packed_size = 100000;
    Bytes cs = cs_file(lzss);
    Picture core4 = test::pictures::MakePicture(4, 3, 3, true, 16, 4);
    Bytes core = test::pictures::BmpFile(core4);
    // Serves the cases on size. A width of 0x10000000 at 3 bytes a pixel gives a stride of
    // 0x30000000, and 0x100 rows of it come to 0x3000000000, beyond 32 bits.
    Picture p24 = test::pictures::MakePicture(24, 5, 4, false, 0, 3);
    Bytes bmp24 = test::pictures::BmpFile(p24);
    // The pixels of the 8-bit picture begin at 14 + 40 + 1024 = 1078 and take 32 bytes. Cut at
    // 1100, the run-length case keeps 22 of them. In the case of 0x00FF0101 the low 16 bits are
    // 0x0101, which is 257 again.
    struct Case {
        const char* name;
        Bytes file;
        UINT message;
    } cases[] = {
        {"empty", {}, 73},
        {"five bytes of BM", {'B', 'M', 1, 2, 3}, 77},
        {"a BMP cut in its header", cut(bmp, 30), 77},
        {"a BMP cut in its colour table", cut(bmp, 14 + 40 + 100), 77},
        {"a BMP cut in its pixels", cut(bmp, bmp.size() - 1), 77},
        {"a run-length BMP shorter than stride x height", cut(with(bmp, 30, BI_RLE8), 1100), 77},
        {"a CS file shorter than its header", {'C', 'S', 0, 0, 0}, 77},
        {"neither BM nor CS", with(bmp, 0, 'X' | ('Y' << 8), 2), 81},
        {"a CS size field one less than the length", with(cs, 14, cs.size() - 1), 81},
        {"header size 56", with(bmp, 14, 56), 82},
        {"bit count 0", with(bmp, 28, 0, 2), 82},
        {"core bit count 0", with(core, 24, 0, 2), 82},
        {"core bit count 25", with(core, 24, 25, 2), 82},
        {"biClrUsed 257", with(bmp, 46, 257), 82},
        {"biClrUsed 257 in its low 16 bits", with(bmp, 46, 0x00FF0101), 82},
        {"width 0", with(bmp, 18, 0), 82},
        {"height below 0", with(bmp24, 22, static_cast<std::uint32_t>(-4)), 82},
        {"stride x height past 32 bits", with(with(bmp24, 18, 0x10000000), 22, 0x100), 82},
        {"a value table above 1024 bytes", cs_file(big_table), 82},
        {"a run-table index beyond the table", cs_file(bad_index), 82},
        {"method 3", cs_file(method3), 84},
        {"method 3 with its stream cut", cut(cs_file(method3), 200), 81},
        {"a packed size beyond the file", cs_file(long_stream), 77},
    };
    for (const Case& c : cases) {
        // The CS cases also go under the name bad.bmp, so the format must be told from the file's
        // first bytes and not from its extension.
        Result r = Read(c.file, "bad.bmp");
        EXPECT_EQ(r.bitmap, 0) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        // One failure gives one box, even where a file has more than one fault.
        EXPECT_EQ(boxes_.Shown().size(), 1u) << c.name;
        Release(&r);
    }
    Result r = ReadNamed("missing.bmp");
    EXPECT_EQ(r.message, 69u);
    // A path past 144 characters cannot be opened.
    r = ReadNamed((std::string(150, 'a') + ".bmp").c_str());
    EXPECT_EQ(r.bitmap, 0);
    EXPECT_EQ(r.message, 69u);
}

TEST_F(BitmapReader, AReadErrorShowsMessage75) {
    Bytes bmp = test::pictures::BmpFile(test::pictures::MakePicture(24, 50, 50, false, 0, 1));
    sandbox_.WriteFile("work/err.bmp", std::string(bmp.begin(), bmp.end()));
    for (int reads : {0, 3}) {  // the first read, and the pixel data's
        // 0 makes the very first host read fail, 3 lets three succeed before it.
        test::FailReadsAfter(reads);
        Result r = ReadNamed("err.bmp");
        test::FailReadsAfter(-1);
        EXPECT_EQ(r.bitmap, 0);
        EXPECT_EQ(r.message, 75u) << reads;
        Release(&r);
    }
}

TEST_F(BitmapReader, HeaderEdgeCases) {
    // biClrUsed 16 with 8 bits: 40 + 64 bytes of header and table, 16 palette entries, and
    // indices above 15 show black.
    Picture p = test::pictures::MakePicture(8, 9, 2, false, 16, 11);
    // The table has 16 entries, so index 200 points past what the file gave.
    p.pixels[0] = 200;
    Result r = Read(test::pictures::BmpFile(p));
    ASSERT_NE(r.bitmap, 0);
    EXPECT_EQ(r.header_bytes, 104);
    WORD entries = 0;
    GetObject(r.palette, sizeof entries, &entries);
    EXPECT_EQ(entries, 16);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(r.header));
    EXPECT_EQ(header->biClrUsed, 0u) << "the kept header describes a full table";
    EXPECT_EQ(header->biSizeImage, r.pixel_bytes);
    const auto* table = reinterpret_cast<const RGBQUAD*>(header + 1);
    // Reading the last of 256 entries relies on the kept block having room for the full table,
    // although header_bytes reports just the 104 bytes from the file.
    EXPECT_EQ(table[255].rgbRed | table[255].rgbGreen | table[255].rgbBlue, 0);
    GlobalUnlock(r.header);
    Bytes rows = Pixels(r.bitmap, 9, 2);
    // The rows come bottom first, as in the file, so the index set to 200 is the first pixel here.
    EXPECT_EQ(Bytes(rows.begin(), rows.begin() + 3), Bytes(3, 0));
    Release(&r);

    // A 24-bit picture has no palette; the caller's old one is deleted all the same.
    LOGPALETTE one{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE old = CreatePalette(&one);
    r = Read(test::pictures::BmpFile(test::pictures::MakePicture(24, 3, 3, false, 0, 2)), "pic.bmp",
             old);
    EXPECT_NE(r.bitmap, 0);
    EXPECT_EQ(r.palette, 0);
    // DeleteObject fails on a handle that is no longer valid, which shows that the old palette is
    // gone.
    EXPECT_FALSE(DeleteObject(old)) << "deleted by the reader";
    Release(&r);

    // Only biClrUsed's low 16 bits count, for the check as for the table: 0x00010000 with 4
    // bits is 0, so the table has 16 entries and the picture reads as without the field.
    Picture high = test::pictures::MakePicture(4, 5, 3, false, 16, 14);
    high.clr_used = 0x00010000;
    r = Read(test::pictures::BmpFile(high));
    ASSERT_NE(r.bitmap, 0);
    EXPECT_EQ(r.message, 0u);
    EXPECT_EQ(r.header_bytes, 40 + 16 * 4);
    GetObject(r.palette, sizeof entries, &entries);
    EXPECT_EQ(entries, 16);
    // Kept to compare with the same picture read with the field at 0.
    Bytes high_rows = Pixels(r.bitmap, 5, 3);
    Release(&r);
    high.clr_used = 0;
    r = Read(test::pictures::BmpFile(high));
    ASSERT_NE(r.bitmap, 0);
    EXPECT_EQ(high_rows, Pixels(r.bitmap, 5, 3));
    Release(&r);
    // A short table under high bits reads as the same short table: the palette and the
    // pixels alike (the entries the file did not give are black, not what memory held).
    Picture short_table = test::pictures::MakePicture(4, 5, 3, false, 5, 14);
    r = Read(test::pictures::BmpFile(short_table));
    ASSERT_NE(r.bitmap, 0);
    Bytes short_rows = Pixels(r.bitmap, 5, 3);
    Release(&r);
    // The low 16 bits are 5, so 40 + 5 * 4 = 60 bytes of header and table are expected, as without
    // the high bits.
    short_table.clr_used = 0x00030005;
    r = Read(test::pictures::BmpFile(short_table));
    ASSERT_NE(r.bitmap, 0);
    EXPECT_EQ(r.message, 0u);
    EXPECT_EQ(r.header_bytes, 40 + 5 * 4);
    GetObject(r.palette, sizeof entries, &entries);
    EXPECT_EQ(entries, 5);
    EXPECT_EQ(short_rows, Pixels(r.bitmap, 5, 3));
    Release(&r);

    // Above 8 bits biClrUsed is not looked at.
    Picture wide = test::pictures::MakePicture(24, 3, 2, false, 0, 13);
    // 5000 would be refused with message 82 in a picture that has a colour table.
    wide.clr_used = 5000;
    r = Read(test::pictures::BmpFile(wide));
    EXPECT_NE(r.bitmap, 0);
    EXPECT_EQ(r.message, 0u);
    Release(&r);

    // 16 and 32 bits pass, with rows sized for 24 bits.
    for (int bits : {16, 32}) {
        Picture deep = test::pictures::MakePicture(bits, 7, 5, false, 0, 12);
        r = Read(test::pictures::BmpFile(deep));
        EXPECT_NE(r.bitmap, 0) << bits;
        // Both depths give the same size: 7 pixels at 3 bytes are 21, padded to 24, and 5 rows
        // make 120.
        EXPECT_EQ(r.pixel_bytes, test::pictures::Stride(24, 7) * 5) << bits;
        EXPECT_EQ(r.header_bytes, 40) << bits;
        Release(&r);
    }

    // Blocks the variables hold on entry are freed first.
    Result held;
    held.header = GlobalAlloc(GMEM_MOVEABLE, 10);
    held.pixels = GlobalAlloc(GMEM_MOVEABLE, 10);
    sandbox_.WriteFile("work/again.bmp", std::string(p.pixels.size(), 0));
    Bytes file = test::pictures::BmpFile(p);
    sandbox_.WriteFile("work/again.bmp", std::string(file.begin(), file.end()));
    held.bitmap = ReadBitmapFile(0, "d:\\", "again.bmp", &held.palette, &held.x, &held.y,
                                 &held.header, &held.header_bytes, &held.pixels, &held.pixel_bytes);
    // The two new blocks and no more; had the reader left the old ones, there would be four.
    EXPECT_EQ(win::memory::LiveBlocks(), 2u);
    Release(&held);
}

TEST_F(BitmapReader, MemoryGivenUpEndsTheReadSilently) {
    Bytes file = test::pictures::BmpFile(test::pictures::MakePicture(8, 5, 5, false, 256, 3));
    for (int allocation = 0; allocation < 3; ++allocation) {  // header, palette, pixels
        win::memory::ResetFaults();
        sandbox_.WriteFile("work/pic.bmp", std::string(file.begin(), file.end()));
        boxes_.Clear();
        boxes_.Answer({IDCANCEL});
        // The header block is 1064 bytes, the palette's 1028, the pixels 40.
        const DWORD limits[] = {100, 1100, 1064 + 1028 + 39};
        // The limits stop one allocation after another. 100 is too little for the header, 1100
        // holds the header but not the palette with it, and 2131 is one byte short of the 1064 +
        // 1028 + 40 needed. The limit is set after the file is written and lifted right after the
        // read.
        win::memory::SetByteLimit(limits[allocation]);
        Result r = ReadNamed("pic.bmp");
        win::memory::SetByteLimit(std::nullopt);
        EXPECT_EQ(r.bitmap, 0) << allocation;
        ASSERT_EQ(boxes_.Shown().size(), 1u) << allocation;
        EXPECT_EQ(boxes_.Shown()[0].style, static_cast<UINT>(MB_ICONQUESTION | MB_RETRYCANCEL));
        // Cancel already answers for the failure, so no warning follows the question.
        EXPECT_EQ(r.message, 0u);
        Release(&r);
    }
    // Answered with Retry once the memory is back, the picture is read.
    win::memory::FailNextAllocations(1);
    boxes_.Answer({IDRETRY});
    Result r = Read(file);
    EXPECT_NE(r.bitmap, 0);
    EXPECT_EQ(boxes_.Shown().size(), 1u);
    Release(&r);
}

}  // namespace
