// LoadFile: the choice by extension, a picture replacing CurrentPicture and fitting
// MainWindow, a plain compose onto it, and files that cannot be read.
#include "image/load_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "animation/desktop_display.h"
#include "app/application_state.h"
#include "app/main_window.h"
#include "image/merge_point.h"
#include "platform/kernel/memory_faults.h"
#include "platform/kernel/tasks.h"
#include "support/file_table.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/colour_pictures.h"
#include "tests/common/command_host.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"
#include "tests/common/picture_files.h"
#include "tests/common/view_host.h"
#include "view/view_window.h"

namespace {

using test::PixelOf;
using test::pictures::Bytes;
using test::pictures::CsLayout;
using test::pictures::Picture;

// The loader works on global state, so the constructor sets the globals the tests depend on, and
// the destructor releases what a load may have left: pictures, overlay, desktop subclass and
// timer.
class LoadFileTest : public ::testing::Test {
  protected:
    LoadFileTest() {
        Instance = win::tasks::ProgramInstance();
        LoadString(Instance, 2, Title, sizeof Title);
        LineHeight = 16;
        DisplayMode = 1;
        ToolBarShown = FALSE;
        SlideShowState = 0;
        SlideShowTimer = 0;
        RequestedGeometry = {};
        CurrentGeometry = {};
        // The 230 is the minimum width that the fitting test later finds in RequestedGeometry.
        TrackingSize = {230, 120, 0, 0};
        ComposeMode = 0;
        MaskedCompose = FALSE;
        DesktopMode = FALSE;
        MaskColour = KeyColour{};
        ResetMergePoint();
        ResetView();
        InitFileTable();
        test::RegisterViewClass();
        // The members are constructed before this body runs, so commands_ has already set up the
        // LoadHost class that this window needs.
        MainWindow = CreateWindow("LoadHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0,
                                  Instance, nullptr);
        ViewWindow = test::MakeViewWindow(0, 0, 300, 200);
    }
    ~LoadFileTest() override {
        DeleteCurrentPicture();
        ResetMergePoint();
        ResetDesktopDisplay();
        DesktopMode = FALSE;
        // The timer belongs to MainWindow, so it is stopped while that window still exists. The
        // slide show test ends with it running.
        if (SlideShowTimer) KillTimer(MainWindow, kSlideShowTimer);
        DestroyWindow(MainWindow);
        MainWindow = ViewWindow = 0;
        SlideShowState = 0;
    }

    // Puts a file in the sandbox's work directory, which the tests then load from as d:\. The
    // string is built from a range, so zero bytes inside a picture are kept.
    void Write(const std::string& name, const Bytes& bytes) {
        sandbox_.WriteFile(sandbox_.Work() + "/" + name, std::string(bytes.begin(), bytes.end()));
    }

    test::KernelSandbox sandbox_;
    test::MessageBoxes boxes_;
    test::CommandHost commands_{"LoadHost"};  // MainWindow's class
};

TEST(KindOfFile, TheLastDotsThreeCharactersChoose) {
    struct Case {
        const char* name;
        FileKind kind;
    } cases[] = {
        {"PIC.BCA", FileKind::kPlayList},
        {"pic.Pca", FileKind::kPlayList},
        {"pic.bcax", FileKind::kPlayList},
        {"a.b.bwa", FileKind::kDesktopPlayList},
        {"SHOW.BWA", FileKind::kDesktopPlayList},
        {"run.bac", FileKind::kScript},
        {"a.bac.bmp", FileKind::kPicture},
        {"pic.", FileKind::kPicture},
        {"pic", FileKind::kPicture},
        {"a.bmp", FileKind::kPicture},
        {"bca", FileKind::kPicture},
        // "\x83\x5c" is one character; the dot after it still counts.
        {"\x83\x5c.bca", FileKind::kPlayList},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOfFile(c.name), c.kind) << c.name;
}

TEST_F(LoadFileTest, AFileNamedAsAPlayListOrScriptWithoutItsHeaderChangesNothing) {
    Write("a.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(8, 8, 1, 2, 3)));
    // A picture is loaded first so that there is something the refused files could wrongly
    // replace.
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    HBITMAP shown = CurrentPicture.bitmap;
    // Drops the commands of the first load, so the later check sees only what the refused files
    // caused.
    commands_.Take();
    for (const char* name : {"x.bca", "x.pca", "x.bac"}) {
        // The content is a valid BMP under a play list or script name. Loading must fail with 1
        // because the extension chose the kind, with no fallback to reading it as a picture.
        Write(name, test::pictures::BmpFile(test::pictures::SolidPicture(8, 8, 1, 2, 3)));
        EXPECT_EQ(LoadFile(MainWindow, "d:\\", name), 1) << name;
    }
    EXPECT_EQ(CurrentPicture.bitmap, shown);
    EXPECT_FALSE(DesktopMode);
    EXPECT_TRUE(commands_.Take().empty());
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LoadFileTest, ADesktopPlayListTurnsToTheDesktop) {
    HWND desktop = GetDesktopWindow();
    // The desktop's window procedure is kept to tell later whether it has been replaced and then
    // put back.
    LONG original = GetWindowLong(desktop, GWL_WNDPROC);
    // In these cases command 304 is posted for display modes 0 and 2 but not for 1, and MainWindow
    // becomes an icon unless ShowMode is SW_HIDE.
    struct Case {
        int display_mode;
        int show_mode;
        std::vector<WPARAM> commands;
        bool iconic;
    } cases[] = {
        {1, SW_SHOWNORMAL, {}, true},
        {2, SW_SHOWNORMAL, {304}, true},
        {0, SW_SHOWMINIMIZED, {304}, true},
        {1, SW_HIDE, {}, false},  // started hidden: not made an icon
    };
    // What the file holds is the play list's business: the desktop branch succeeds.
    Write("x.bwa", test::pictures::BmpFile(test::pictures::SolidPicture(8, 8, 1, 2, 3)));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display_mode << " " << c.show_mode);
        // The round before may have left MainWindow an icon. Restoring it makes the IsIconic check
        // below speak for this load alone.
        ShowWindow(MainWindow, SW_SHOWNORMAL);
        DisplayMode = c.display_mode;
        ShowMode = c.show_mode;
        DesktopMode = FALSE;
        commands_.Take();
        EXPECT_EQ(LoadFile(MainWindow, "d:\\", "x.bwa"), 0);
        EXPECT_TRUE(DesktopMode);
        EXPECT_EQ(commands_.Take(), c.commands);
        EXPECT_EQ(IsIconic(MainWindow) != 0, c.iconic);
        EXPECT_NE(GetWindowLong(desktop, GWL_WNDPROC), original) << "the desktop is subclassed";
    }
    // The four loads ran without a reset between them, and one reset must still bring back the
    // original procedure. That would fail if a repeated load saved the subclass procedure as the
    // one to restore.
    ResetDesktopDisplay();
    EXPECT_EQ(GetWindowLong(desktop, GWL_WNDPROC), original);
    // The fixture does not set ShowMode, so it is put back here for the tests that follow.
    ShowMode = SW_SHOWNORMAL;
}

TEST_F(LoadFileTest, APictureReplacesTheCurrentOneAndFitsMainWindow) {
    // An 8-bit picture, so that the load also creates a palette whose deletion can be checked
    // further down.
    Picture eight = test::pictures::MakePicture(8, 40, 30, false, 256, 7);
    // Written as A.BMP and loaded as a.bmp, so the lookup must ignore case.
    Write("A.BMP", test::pictures::BmpFile(eight));
    Write("b.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(64, 48, 9, 9, 9)));
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    // CurrentPicture stores the size less one: 40 x 30 becomes 39 and 29.
    EXPECT_EQ(CurrentPicture.width_less_one, 39);
    EXPECT_EQ(CurrentPicture.height_less_one, 29);
    EXPECT_NE(CurrentPicture.palette, 0);
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{301});
    EXPECT_EQ(RequestedGeometry.width, 230);  // 8 + 40 + 32 raised to the minimum
    EXPECT_EQ(View.x_extent, 39);
    // The old handles are kept past the next load, to ask GDI whether they still name objects.
    HBITMAP old_bitmap = CurrentPicture.bitmap;
    HPALETTE old_palette = CurrentPicture.palette;

    // A 24-bit picture has no palette; the previous picture is gone.
    DisplayMode = 0;
    CurrentGeometry = {0, 0, 400, 300};
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "b.bmp"), 0);
    EXPECT_EQ(CurrentPicture.palette, 0);
    EXPECT_EQ(CurrentPicture.width_less_one, 63);
    BITMAP bm{};
    // GetObject returns 0 for a handle that no longer names an object, which shows that the
    // replaced bitmap was deleted. The palette is checked in the same way below.
    EXPECT_EQ(GetObject(old_bitmap, sizeof bm, &bm), 0);
    WORD entries = 0;
    EXPECT_EQ(GetObject(old_palette, sizeof entries, &entries), 0);
    // The extent was 39 after the load in display mode 1; in mode 0 it is 0.
    EXPECT_EQ(View.x_extent, 0);  // the auto fit
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{301});

    // On the desktop MainWindow is not fitted.
    DesktopMode = TRUE;
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    // The two loads before each posted 301. With DesktopMode set the load still succeeds but posts
    // nothing.
    EXPECT_TRUE(commands_.Take().empty());
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LoadFileTest, AFileThatCannotBeReadChangesNothing) {
    Write("a.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(8, 8, 1, 2, 3)));
    // The file starts with the BMP signature and ends three bytes later, so it fails inside the
    // reader and not at the choice of kind.
    Write("bad.bmp", Bytes{'B', 'M', 1, 2, 3});
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    ::Picture before = CurrentPicture;
    commands_.Take();
    for (const char* name : {"bad.bmp", "missing.bmp"}) {
        boxes_.Clear();
        EXPECT_EQ(LoadFile(MainWindow, "d:\\", name), 1) << name;
        // An unreadable picture is reported in one message box, unlike the play list and script
        // names above, which fail without one.
        EXPECT_EQ(boxes_.Shown().size(), 1u) << name;
        EXPECT_EQ(CurrentPicture.bitmap, before.bitmap);
        EXPECT_EQ(CurrentPicture.width_less_one, before.width_less_one);
        EXPECT_TRUE(commands_.Take().empty());
    }
}

// The cel is 8 x 8 and placed at 15, 6 on a 20 x 10 base, so only its left 5 columns and top 4
// rows fit: x 15 to 19 and y 6 to 9.
TEST_F(LoadFileTest, APlainComposeDrawsOntoTheCurrentPictureAtThePlacementPoint) {
    Write("base.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(20, 10, 255, 0, 0)));
    CsLayout at;
    at.x = 15;
    at.y = 6;
    Write("cel.cs", test::pictures::CsFile(test::pictures::SolidPicture(8, 8, 0, 0, 255), at));
    // With no CurrentPicture a compose replaces.
    ComposeMode = 1;
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "base.bmp"), 0);
    EXPECT_EQ(CurrentPicture.width_less_one, 19);
    commands_.Take();
    HBITMAP base = CurrentPicture.bitmap;
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "cel.cs"), 0);
    // A plain compose draws into the existing bitmap, so the handle stays the same. A masked
    // compose, tested below, puts a new bitmap in its place.
    EXPECT_EQ(CurrentPicture.bitmap, base);
    EXPECT_EQ(CurrentPicture.width_less_one, 19);
    EXPECT_EQ(CurrentPicture.height_less_one, 9);
    // The four probes are the pixel left of the cel's corner, the one above it, the corner itself,
    // and the last pixel of the base.
    EXPECT_EQ(PixelOf(base, 14, 6), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(base, 15, 5), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(base, 15, 6), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(base, 19, 9), RGB(0, 0, 255));
    EXPECT_TRUE(commands_.Take().empty());  // no fit: the caller repaints
}

// An 8-bit picture w x h of the colours (blue, green, red), each pixel the index that
// index_at gives for its place (x, y from the top).
template <typename IndexAt>
Picture Indexed(int w, int h, std::vector<std::array<std::uint8_t, 3>> colours, IndexAt index_at) {
    Picture p;
    p.bits = 8;
    p.width = w;
    p.height = h;
    p.colours = std::move(colours);
    // The palette is filled up to 256 entries, and the added ones are zero, which is black.
    p.colours.resize(256);
    p.pixels.assign(p.PixelSize(), 0);
    std::size_t stride = test::pictures::Stride(8, w);
    // BMP rows are stored from the bottom up, so y counted from the top goes to row h - 1 - y: in
    // a picture two rows high, y = 0 is written to row 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.pixels[(h - 1 - y) * stride + x] = index_at(x, y);
    return p;
}

TEST_F(LoadFileTest, AMaskedComposeLeavesTheKeyColourOutIn8And24Bits) {
    // The key is green; the cels' pixels alternate between key and colour along x.
    const std::array<std::uint8_t, 3> kGreen{0, 255, 0}, kBlue{255, 0, 0}, kNearGreen{4, 251, 0};
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        // Indexes 1 and 3 are both the key (3 only within the tolerance).
        {"cel8.bmp", test::pictures::BmpFile(Indexed(6, 2, {kBlue, kGreen, kBlue, kNearGreen},
                                                     [](int x, int) {
                                                         // Gives the indexes 0, 1, 0, 3, 0, 1 along a row, so
                                                         // exact key, near key and blue all occur.
                                                         return x % 2 == 0 ? 0 : x == 3 ? 3 : 1;
                                                     }))},
        {"cel24.bmp", test::pictures::BmpFile([&] {
             Picture p = test::pictures::SolidPicture(6, 2, 0, 0, 255);
             std::size_t stride = test::pictures::Stride(24, 6);
             // Both rows receive the same pixels, so the bottom-up row order needs no care here.
             for (int y = 0; y < 2; ++y)
                 for (int x = 1; x < 6; x += 2)
                     std::copy(kNearGreen.begin(), kNearGreen.end(), &p.pixels[y * stride + x * 3]);
             return p;
         }())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("base.bmp",
              test::pictures::BmpFile(Indexed(10, 4, {{0, 0, 255}}, [](int, int) { return 0; })));
        Write(c.name, c.file);
        // Compose is switched off again for the base. Otherwise the second round would draw
        // base.bmp onto the first round's result instead of replacing it.
        ComposeMode = 0;
        MaskedCompose = FALSE;
        ASSERT_EQ(LoadFile(MainWindow, "d:\\", "base.bmp"), 0);
        // Both handles are kept because they fare differently: the palette must survive the
        // compose, and the bitmap must be replaced and deleted.
        HPALETTE palette = CurrentPicture.palette;
        HBITMAP before = CurrentPicture.bitmap;
        ComposeMode = 1;
        MaskedCompose = TRUE;
        MaskColour = KeyColour{0, 255, 0, 5};
        commands_.Take();
        ASSERT_EQ(LoadFile(MainWindow, "d:\\", c.name), 0);
        EXPECT_NE(CurrentPicture.bitmap, before) << "the composed picture replaces the bitmap";
        EXPECT_EQ(CurrentPicture.palette, palette) << "the palette stays";
        EXPECT_EQ(CurrentPicture.width_less_one, 9);
        BITMAP bm{};
        EXPECT_EQ(GetObject(before, sizeof bm, &bm), 0) << "the old bitmap is deleted";
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 10; ++x) {
                // A BMP file is placed at 0, 0, so the 6 x 2 cel covers the top left corner. Its
                // blue shows at x = 0, 2 and 4; at the odd places the base's red must remain.
                bool cel = x < 6 && y < 2 && x % 2 == 0;
                EXPECT_EQ(PixelOf(CurrentPicture.bitmap, x, y),
                          cel ? RGB(0, 0, 255) : RGB(255, 0, 0))
                    << x << "," << y;
            }
        }
        EXPECT_TRUE(commands_.Take().empty());  // no fit: the caller repaints
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LoadFileTest, AFailedMaskedComposeLeavesTheCurrentPictureAndSucceeds) {
    Write("base.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(10, 4, 255, 0, 0)));
    Write("cel.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(4, 4, 0, 0, 255)));
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "base.bmp"), 0);
    HBITMAP before = CurrentPicture.bitmap;
    ComposeMode = 1;
    MaskedCompose = TRUE;
    // The reader's blocks are had; the compose's first block is not.
    boxes_.Answer({IDCANCEL});
    // The limit counts from what is in use now. It adds the 1064-byte header block, 4 x 4 x 3 = 48
    // bytes for the cel's pixels and 10 bytes to spare, so the reader succeeds and the compose's
    // next block does not fit.
    win::memory::SetByteLimit(win::memory::BytesOutstanding() + 1064 + 48 + 10);
    // The result is 0 although nothing was composed: the file itself was read, and the user has
    // already answered the memory question.
    EXPECT_EQ(LoadFile(MainWindow, "d:\\", "cel.bmp"), 0);
    win::memory::ResetFaults();
    EXPECT_EQ(boxes_.Shown().size(), 1u) << "the memory question";
    EXPECT_EQ(CurrentPicture.bitmap, before);
    EXPECT_EQ(PixelOf(before, 0, 0), RGB(255, 0, 0));
}

TEST_F(LoadFileTest, AMergeLoadMakesTheOverlayAtTheFilesPoint) {
    Write("base.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(20, 10, 255, 0, 0)));
    CsLayout at;
    at.x = 7;
    at.y = 3;
    // A CS file carries its own placement point, here 7, 3, which must end up in OverlayPoint.
    Write("cel.cs", test::pictures::CsFile(test::pictures::SolidPicture(8, 8, 0, 0, 255), at));
    Write("cel.bmp",
          test::pictures::BmpFile(Indexed(4, 4, {{0, 255, 0}}, [](int, int) { return 0; })));
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "base.bmp"), 0);
    HBITMAP base = CurrentPicture.bitmap;
    StartMergePoint();
    MaskedCompose = TRUE;  // the merge point comes first
    commands_.Take();
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "cel.cs"), 0);
    EXPECT_EQ(CurrentPicture.bitmap, base);
    EXPECT_EQ(PixelOf(base, 7, 3), RGB(255, 0, 0)) << "the current picture is not changed";
    ASSERT_NE(OverlayPicture, 0);
    // The overlay is a separate bitmap holding just the cel, so its own pixel 0, 0 is blue while
    // the base keeps its red at 7, 3.
    EXPECT_EQ(PixelOf(OverlayPicture, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(OverlayPoint.x, 7);
    EXPECT_EQ(OverlayPoint.y, 3);
    HBITMAP first = OverlayPicture;
    // A second merge picture replaces the first; a BMP file's point is 0, 0.
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "cel.bmp"), 0);
    BITMAP bm{};
    // The first overlay's handle must be dead by now, or repeated merge loads would leak a bitmap
    // each time.
    EXPECT_EQ(GetObject(first, sizeof bm, &bm), 0);
    EXPECT_EQ(PixelOf(OverlayPicture, 3, 3), RGB(0, 255, 0));
    EXPECT_EQ(OverlayPoint.x, 0);
    EXPECT_EQ(OverlayPoint.y, 0);
    EXPECT_TRUE(commands_.Take().empty());
    // Ending the merge removes the overlay and also sets ComposeMode and MergePointMode back.
    EndMergePoint();
    EXPECT_EQ(OverlayPicture, 0);
    EXPECT_EQ(ComposeMode, 0);
    EXPECT_FALSE(MergePointMode);
}

TEST_F(LoadFileTest, ARunningSlideShowStartsTimerTwo) {
    Write("a.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(8, 8, 1, 2, 3)));
    // State 1 must leave the timer alone, and only the load in state 2 starts it. The constructor
    // set SlideShowTimer to 0, so the first check starts from a known value.
    SlideShowState = 1;
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    EXPECT_EQ(SlideShowTimer, 0u);
    SlideShowState = 2;
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    EXPECT_EQ(SlideShowTimer, kSlideShowTimer);
}

}  // namespace
