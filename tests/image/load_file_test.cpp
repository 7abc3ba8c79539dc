// LoadFile: the choice by extension, a picture replacing CurrentPicture and fitting
// MainWindow, a plain compose onto it, and files that cannot be read.
#include "image/load_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application_state.h"
#include "platform/kernel/tasks.h"
#include "support/file_table.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/command_host.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"
#include "tests/common/picture_files.h"
#include "view/view_window.h"

namespace {

using test::pictures::Bytes;
using test::pictures::CsLayout;
using test::pictures::Picture;

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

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
        TrackingSize = {230, 120, 0, 0};
        ComposeMode = 0;
        MaskedCompose = FALSE;
        DesktopMode = FALSE;
        ResetView();
        InitFileTable();
        WNDCLASS view{};
        view.lpfnWndProc = SCREENPROC;
        view.hInstance = Instance;
        view.lpszClassName = kViewClass;
        RegisterClass(&view);
        MainWindow = CreateWindow("LoadHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0,
                                  Instance, nullptr);
        ViewWindow = CreateWindow(kViewClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, MainWindow,
                                  static_cast<HMENU>(1), Instance, nullptr);
    }
    ~LoadFileTest() override {
        DeleteCurrentPicture();
        if (SlideShowTimer) KillTimer(MainWindow, kSlideShowTimer);
        DestroyWindow(MainWindow);
        MainWindow = ViewWindow = 0;
        SlideShowState = 0;
    }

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

TEST_F(LoadFileTest, PlayListsAndScriptsAreNotOpenedYet) {
    Write("a.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(8, 8, 1, 2, 3)));
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    HBITMAP shown = CurrentPicture.bitmap;
    commands_.Take();
    for (const char* name : {"x.bca", "x.pca", "x.bwa", "x.bac"}) {
        Write(name, test::pictures::BmpFile(test::pictures::SolidPicture(8, 8, 1, 2, 3)));
        EXPECT_EQ(LoadFile(MainWindow, "d:\\", name), 1) << name;
    }
    EXPECT_EQ(CurrentPicture.bitmap, shown);
    EXPECT_FALSE(DesktopMode);
    EXPECT_TRUE(commands_.Take().empty());
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LoadFileTest, APictureReplacesTheCurrentOneAndFitsMainWindow) {
    Picture eight = test::pictures::MakePicture(8, 40, 30, false, 256, 7);
    Write("A.BMP", test::pictures::BmpFile(eight));
    Write("b.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(64, 48, 9, 9, 9)));
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    EXPECT_EQ(CurrentPicture.width_less_one, 39);
    EXPECT_EQ(CurrentPicture.height_less_one, 29);
    EXPECT_NE(CurrentPicture.palette, 0);
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{301});
    EXPECT_EQ(RequestedGeometry.width, 230);  // 8 + 40 + 32 raised to the minimum
    EXPECT_EQ(View.x_extent, 39);
    HBITMAP old_bitmap = CurrentPicture.bitmap;
    HPALETTE old_palette = CurrentPicture.palette;

    // A 24-bit picture has no palette; the previous picture is gone.
    DisplayMode = 0;
    CurrentGeometry = {0, 0, 400, 300};
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "b.bmp"), 0);
    EXPECT_EQ(CurrentPicture.palette, 0);
    EXPECT_EQ(CurrentPicture.width_less_one, 63);
    BITMAP bm{};
    EXPECT_EQ(GetObject(old_bitmap, sizeof bm, &bm), 0);
    WORD entries = 0;
    EXPECT_EQ(GetObject(old_palette, sizeof entries, &entries), 0);
    EXPECT_EQ(View.x_extent, 0);  // the auto fit
    EXPECT_EQ(commands_.Take(), std::vector<WPARAM>{301});

    // On the desktop MainWindow is not fitted.
    DesktopMode = TRUE;
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    EXPECT_TRUE(commands_.Take().empty());
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(LoadFileTest, AFileThatCannotBeReadChangesNothing) {
    Write("a.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(8, 8, 1, 2, 3)));
    Write("bad.bmp", Bytes{'B', 'M', 1, 2, 3});
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    ::Picture before = CurrentPicture;
    commands_.Take();
    for (const char* name : {"bad.bmp", "missing.bmp"}) {
        boxes_.Clear();
        EXPECT_EQ(LoadFile(MainWindow, "d:\\", name), 1) << name;
        EXPECT_EQ(boxes_.Shown().size(), 1u) << name;
        EXPECT_EQ(CurrentPicture.bitmap, before.bitmap);
        EXPECT_EQ(CurrentPicture.width_less_one, before.width_less_one);
        EXPECT_TRUE(commands_.Take().empty());
    }
}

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
    EXPECT_EQ(CurrentPicture.bitmap, base);
    EXPECT_EQ(CurrentPicture.width_less_one, 19);
    EXPECT_EQ(CurrentPicture.height_less_one, 9);
    EXPECT_EQ(PixelOf(base, 14, 6), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(base, 15, 5), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(base, 15, 6), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(base, 19, 9), RGB(0, 0, 255));
    EXPECT_TRUE(commands_.Take().empty());  // no fit: the caller repaints

    // The masked compose is not there yet: refused, nothing drawn.
    Write("cel2.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(4, 4, 0, 255, 0)));
    MaskedCompose = TRUE;
    EXPECT_EQ(LoadFile(MainWindow, "d:\\", "cel2.bmp"), 1);
    EXPECT_EQ(PixelOf(base, 0, 0), RGB(255, 0, 0));
}

TEST_F(LoadFileTest, ARunningSlideShowStartsTimerTwo) {
    Write("a.bmp", test::pictures::BmpFile(test::pictures::SolidPicture(8, 8, 1, 2, 3)));
    SlideShowState = 1;
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    EXPECT_EQ(SlideShowTimer, 0u);
    SlideShowState = 2;
    ASSERT_EQ(LoadFile(MainWindow, "d:\\", "a.bmp"), 0);
    EXPECT_EQ(SlideShowTimer, kSlideShowTimer);
}

}  // namespace
