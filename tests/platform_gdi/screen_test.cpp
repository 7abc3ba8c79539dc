// The screen framebuffer, contexts over it, PNG files and cursor/icon pictures.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>
#include <zlib.h>

#include "tests/platform_gdi/gdi_test_support.h"

namespace {

using mirevo::testing::Canvas;
using mirevo::testing::GdiTest;
using win::gdi::Screen;

using ScreenTest = GdiTest;

TEST_F(ScreenTest, ScreenContextDrawsOnlyInsideItsVisibleRectangles) {
    win::gdi::Reset(40, 30);
    // A window at (10, 5) whose right part is covered: visible are two pieces.
    HDC dc = win::gdi::CreateScreenDC({10, 5}, {RECT{10, 5, 20, 15}, RECT{15, 10, 25, 20}});
    // Taking the changes also empties the list, so what is taken later stems from the fill alone.
    win::gdi::TakeScreenChanges();
    // In context coordinates; moved by (10, 5) it still covers the whole 40 x 30 screen, so only
    // the visible rectangles can limit the fill.
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            bool inside =
                (x >= 10 && x < 20 && y >= 5 && y < 15) || (x >= 15 && x < 25 && y >= 10 && y < 20);
            ASSERT_EQ(Screen().Pixel(x, y), inside ? RGB(255, 255, 255) : RGB(0, 0, 0))
                << x << "," << y;
        }
    }
    std::vector<RECT> changes = win::gdi::TakeScreenChanges();
    ASSERT_FALSE(changes.empty());
    for (const RECT& r : changes) {
        // The two pieces together span columns 10 to 24, and no reported change may reach beyond
        // them.
        EXPECT_GE(r.left, 10);
        EXPECT_LE(r.right, 25);
    }
    EXPECT_TRUE(win::gdi::TakeScreenChanges().empty());
    // Moving the window moves the context's (0, 0).
    win::gdi::SetScreenDCGeometry(dc, {0, 0}, {RECT{0, 0, 40, 30}});
    SetPixel(dc, 1, 2, RGB(9, 8, 7));
    EXPECT_EQ(Screen().Pixel(1, 2), RGB(9, 8, 7));
    EXPECT_EQ(GetPixel(dc, 1, 2), RGB(9, 8, 7));
    // Column 40 is the first one past the right edge.
    EXPECT_EQ(GetPixel(dc, 40, 2), CLR_INVALID);
    DeleteDC(dc);
}

TEST_F(ScreenTest, ProgramClipNarrowsTheVisibleArea) {
    win::gdi::Reset(20, 20);
    HDC dc = win::gdi::CreateScreenDC({5, 5}, {RECT{5, 5, 15, 15}});
    // The clip is given in context coordinates. 2 to 20 becomes 7 to 25 on the screen, and the
    // visible area cuts that to 7 to 15, still one rectangle.
    EXPECT_EQ(IntersectClipRect(dc, 2, 2, 20, 20), SIMPLEREGION);
    // The hole covers screen pixels 9 and 10 in each direction and lies inside the clip, so what
    // remains is no longer a rectangle.
    EXPECT_EQ(ExcludeClipRect(dc, 4, 4, 6, 6), COMPLEXREGION);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.left, 2);
    // The box is in context coordinates too: the visible edge at 15 less the origin 5 gives 10,
    // not the 20 asked for.
    EXPECT_EQ(box.right, 10);
    PatBlt(dc, 0, 0, 20, 20, WHITENESS);
    EXPECT_EQ(Screen().Pixel(6, 6), RGB(0, 0, 0));  // before the clip
    EXPECT_EQ(Screen().Pixel(7, 7), RGB(255, 255, 255));
    EXPECT_EQ(Screen().Pixel(9, 9), RGB(0, 0, 0));  // excluded
    EXPECT_EQ(Screen().Pixel(11, 11), RGB(255, 255, 255));
    // PtVisible takes context coordinates: (4, 4) is screen pixel (9, 9), inside the hole, and (3,
    // 3) is (8, 8), just before it.
    EXPECT_FALSE(PtVisible(dc, 4, 4));
    EXPECT_TRUE(PtVisible(dc, 3, 3));
    DeleteDC(dc);
}

// Contexts are made again in the place of deleted ones: nothing of the old one may stay.
TEST_F(ScreenTest, AContextMadeWhereOneWasDeletedStartsAfresh) {
    win::gdi::Reset(20, 20);
    for (int round = 0; round < 3; ++round) {
        // The old context gets an owner, a tiny clip, a colour, a brush and a saved state, and
        // each of these is looked for in the new one below.
        HDC old = win::gdi::CreateScreenDC({5, 5}, {RECT{5, 5, 15, 15}});
        win::gdi::SetDCOwner(old, 0x8001);
        IntersectClipRect(old, 1, 1, 2, 2);
        SetBkColor(old, RGB(1, 2, 3));
        SelectObject(old, GetStockObject(BLACK_BRUSH));
        SaveDC(old);
        DeleteDC(old);

        HDC memory = CreateCompatibleDC(0);
        HBITMAP bitmap = CreateCompatibleBitmap(memory, 4, 4);
        HGDIOBJ was = SelectObject(memory, bitmap);
        EXPECT_NE(was, 0) << "a memory context takes a bitmap";
        EXPECT_EQ(win::gdi::GetDCOwner(memory), 0);
        EXPECT_EQ(GetBkColor(memory), RGB(255, 255, 255));
        // SelectObject returns the brush held before, which has to be the default white one and
        // not the black one of the deleted context.
        EXPECT_EQ(SelectObject(memory, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
        // The state saved in the old context must not be there to restore.
        EXPECT_FALSE(RestoreDC(memory, -1));
        RECT box;
        GetClipBox(memory, &box);
        EXPECT_EQ(box.right, 4);
        EXPECT_EQ(box.bottom, 4);
        // Pixel (0, 0) lies outside the old clip, which ran from (1, 1) to (2, 2), so a clip left
        // behind would keep it from being painted.
        PatBlt(memory, 0, 0, 4, 4, WHITENESS);
        EXPECT_EQ(win::gdi::BitmapSurface(bitmap)->Pixel(0, 0), RGB(255, 255, 255));
        SelectObject(memory, was);
        DeleteDC(memory);
        DeleteObject(bitmap);

        // The screen is white after the first round, so without this the checks below would pass
        // in later rounds even if nothing were drawn.
        Screen().Fill(RGB(0, 0, 0));
        HDC screen = win::gdi::CreateScreenDC({0, 0}, {RECT{0, 0, 20, 20}});
        PatBlt(screen, 0, 0, 20, 20, WHITENESS);
        EXPECT_EQ(Screen().Pixel(0, 0), RGB(255, 255, 255));
        EXPECT_EQ(Screen().Pixel(19, 19), RGB(255, 255, 255));
        DeleteDC(screen);
    }
    EXPECT_EQ(win::gdi::LiveObjectCount(), 0u);
}

TEST_F(ScreenTest, PngKeepsEveryPixel) {
    win::gdi::Surface s(5, 3);
    for (int y = 0; y < 3; ++y) {
        // No two of the 15 pixels have the same colour, so swapped rows, columns or channels would
        // show.
        for (int x = 0; x < 5; ++x) s.SetPixel(x, y, RGB(x * 50, y * 100, 7 + x + y));
    }
    // The process id keeps runs at the same time from using the same file.
    std::string path = testing::TempDir() + "/gdi_png_test_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(win::gdi::WritePng(path, s));
    win::gdi::Surface back;
    ASSERT_TRUE(win::gdi::ReadPng(path, &back));
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 3);
    EXPECT_EQ(std::memcmp(back.data(), s.data(), s.size_bytes()), 0);
    std::remove(path.c_str());
    EXPECT_FALSE(win::gdi::WritePng("/nonexistent-dir/x.png", s));
    EXPECT_FALSE(win::gdi::ReadPng("/nonexistent-dir/x.png", &back));
}

// Screenshots are packed in strips side by side into one stream: every pixel comes back,
// through our reader and through apngdis (package apngdis), a reader that is not ours,
// for pictures of one strip and of several, whose matches reach across strip ends.
TEST_F(ScreenTest, FastPngKeepsEveryPixelInEveryReader) {
    struct Case {
        int width, height;
    };
    // A folder of this run's own: the sanitizer build's tests may run beside these.
    std::string made = testing::TempDir() + "/gdi_fast_png_XXXXXX";
    // mkdtemp replaces the six X's within the string itself, so the path may be copied from it
    // only afterwards.
    ASSERT_TRUE(mkdtemp(made.data()));
    std::filesystem::path dir = made;
    for (Case c : {Case{1, 1}, Case{37, 5}, Case{1024, 768}, Case{1500, 301}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        win::gdi::Surface s(c.width, c.height);
        // A fixed seed gives the same picture in every run, so a failure can be repeated.
        std::uint32_t noise = 12345;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Unsigned arithmetic wraps at 32 bits, which this generator relies on. The top
                // byte is used below because the low bits of such a generator repeat after a short
                // period.
                noise = noise * 1103515245u + 12345u;
                // Flat bands, repeated rows and noise: matches near and far, and literals.
                BYTE v =
                    (y / 7) % 3 == 0 ? static_cast<BYTE>(x / 16) : static_cast<BYTE>(noise >> 24);
                s.SetPixel(x, y, RGB(v, static_cast<BYTE>(y), static_cast<BYTE>(x + y / 50)));
            }
        }
        std::string path = (dir / "shot.png").string();
        ASSERT_TRUE(win::gdi::WritePng(path, s, win::gdi::PngPacking::kFast));
        win::gdi::Surface back;
        ASSERT_TRUE(win::gdi::ReadPng(path, &back));
        ASSERT_EQ(back.width(), c.width);
        ASSERT_EQ(back.height(), c.height);
        EXPECT_EQ(std::memcmp(back.data(), s.data(), s.size_bytes()), 0);
        // zlib's own inflate checks the stream's check value, which libpng only warns of.
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), {});
        std::vector<unsigned char> stream;
        // The walk starts behind the 8-byte PNG signature. A chunk is a 4-byte length, a 4-byte
        // type, the data and a 4-byte checksum, so 12 bytes come on top of the data; an empty
        // chunk at the very end still satisfies the condition.
        for (std::size_t at = 8; at + 12 <= file.size();) {
            std::size_t length = (std::size_t{file[at]} << 24) | (file[at + 1] << 16) |
                                 (file[at + 2] << 8) | file[at + 3];
            // One zlib stream may be spread over several IDAT chunks, so their data is joined
            // before it is unpacked.
            if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
                stream.insert(stream.end(), &file[at + 8], &file[at + 8] + length);
            }
            at += 12 + length;
        }
        // Each row has a filter byte in front of its three bytes per pixel: 37 x 5 gives (111 + 1)
        // * 5 = 560.
        uLongf raw_size = static_cast<uLongf>(c.width * 3 + 1) * static_cast<uLongf>(c.height);
        // The spare byte lets a stream that unpacks to one byte too many show up in the size,
        // instead of just filling the buffer.
        std::vector<unsigned char> raw(raw_size + 1);
        uLongf got = raw.size();
        EXPECT_EQ(uncompress(raw.data(), &got, stream.data(), static_cast<uLong>(stream.size())),
                  Z_OK);
        EXPECT_EQ(got, raw_size);
        // The command runs inside the folder, so the frames it writes land there and go away with
        // it.
        std::string command = "cd '" + dir.string() + "' && apngdis shot.png frame >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << "apngdis (package apngdis) must be installed";
        win::gdi::Surface other;
        ASSERT_TRUE(win::gdi::ReadPng((dir / "frame1.png").string(), &other));
        EXPECT_EQ(std::memcmp(other.data(), s.data(), s.size_bytes()), 0);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(ScreenTest, IconPicturesDrawTransparentOpaqueAndInverted) {
    Canvas canvas(4, 1, RGB(10, 20, 30));
    win::gdi::IconPicture p;
    p.width = 3;
    p.height = 1;
    p.colour = {RGB(0, 0, 0), RGB(200, 0, 0), RGB(255, 255, 255)};
    // A mask of 1 keeps the ground and XORs the colour into it: black changes nothing and white
    // inverts, so 10, 20, 30 becomes 245, 235, 225. A mask of 0 puts the colour in place of the
    // ground.
    p.mask = {1, 0, 1};
    EXPECT_TRUE(win::gdi::DrawIconPicture(canvas.dc, 1, 0, p));
    EXPECT_EQ(canvas.at(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(canvas.at(1, 0), RGB(10, 20, 30));     // transparent
    EXPECT_EQ(canvas.at(2, 0), RGB(200, 0, 0));      // opaque
    EXPECT_EQ(canvas.at(3, 0), RGB(245, 235, 225));  // inverted
    // Clipped at the edge, and a picture with too few pixels draws nothing.
    EXPECT_TRUE(win::gdi::DrawIconPicture(canvas.dc, 3, 0, p));
    // Two mask entries are left for 3 x 1 pixels, and the picture is refused as a whole.
    p.mask.pop_back();
    EXPECT_FALSE(win::gdi::DrawIconPicture(canvas.dc, 0, 0, p));
}

}  // namespace
