// The pattern and MainWindow's patterned frame.
#include "tests/common/golden.h"
#include "tests/look/look_fixture.h"

namespace look_test {
namespace {

// Paints the test window through PaintMainFrame on WM_PAINT. The top offset comes from
// ToolBarShown at the moment of painting, so a test sets that global before it shows the window.
// In window word 0, bit 0 asks for the right line and bit 1 for the bottom one.
LRESULT FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PaintMainFrame(h, ToolBarShown ? kToolBarHeight : 0, GetWindowWord(h, 0) & 1,
                       GetWindowWord(h, 0) & 2);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

class FrameTest : public LookTest {
  protected:
    // A window painted by PaintMainFrame; window word 0 holds the scroll flags.
    HWND MakeFrame(int w, int h, WORD flags = 0) {
        WNDCLASS wc{};
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = Instance;
        // Two extra bytes make room for the one WORD at offset 0 that holds the scroll flags.
        wc.cbWndExtra = 2;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        wc.lpszClassName = "FrameHost";
        // The result is not checked, because tests that loop come here again with the same class
        // name and only need the class to exist.
        RegisterClass(&wc);
        // Created without WS_VISIBLE so that the flags are stored before the first WM_PAINT reads
        // them. WS_POPUP has no border, so client coordinates run from 0 to w - 1 and h - 1.
        host_ = CreateWindow("FrameHost", "", WS_POPUP, 40, 40, w, h, 0, 0, Instance, nullptr);
        SetWindowWord(host_, 0, flags);
        ShowWindow(host_, SW_SHOWNORMAL);
        session_.RunUntilIdle();
        return host_;
    }
};

TEST_F(FrameTest, ThePatternIsGreyWithWhiteDotsOnEveryOtherRow) {
    Register();
    HBITMAP pattern = LoadBitmap(Instance, "whgray_ptn");
    ASSERT_NE(pattern, 0);
    BITMAP bm{};
    GetObject(pattern, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 24);
    EXPECT_EQ(bm.bmHeight, 24);
    HDC dc = CreateCompatibleDC(0);
    SelectObject(dc, pattern);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // The pattern repeats every two pixels: (1, 1) is white, while (0, 1), (1, 0) and (0,
            // 0) are light grey. As 24 is even, tiles join without a seam.
            COLORREF expected = (y % 2 == 1 && x % 2 == 1) ? kWhite : kLight;
            ASSERT_EQ(GetPixel(dc, x, y), expected) << x << "," << y;
        }
    }
    // The DC goes first, since a bitmap still selected into a DC cannot be deleted.
    DeleteDC(dc);
    DeleteObject(pattern);
    EXPECT_NE(PatternBrush, 0);
    DeleteLookObjects();
    EXPECT_EQ(PatternBrush, 0);
}

// A missing section and an empty value both leave FrameSize at 0, for which FrameWidth falls back
// to 16. Names match in either case, and " 12 px" reads as 12: the blank is skipped and the number
// ends at the first non-digit.
TEST_F(FrameTest, FrameSizeComesFromTheSettings) {
    struct Case {
        const char* ini;
        short frame_size;
        int width;
    } cases[] = {
        {"", 0, 16},
        {"[KIV FRAME]\nsize=\n", 0, 16},
        {"[KIV FRAME]\nSIZE=5\n", 5, 5},
        {"[kiv frame]\nsize= 12 px\n", 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ResetLook();
        Register(c.ini);
        EXPECT_EQ(FrameSize, c.frame_size);
        EXPECT_EQ(FrameWidth(), c.width);
    }
}

TEST_F(FrameTest, TheFrameIsPatternedWithARaisedOuterAndASunkenInnerEdge) {
    struct Case {
        const char* ini;
        BOOL tool_bar;
        int m;  // the frame's width
        const char* golden;
    } cases[] = {
        {"", TRUE, 16, "look_frame_tool_bar"},
        {"[KIV FRAME]\nsize=5\n", FALSE, 5, "look_frame_size_5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        ResetLook();
        Register(c.ini);
        ToolBarShown = c.tool_bar;
        HWND frame = MakeFrame(120, 90);
        int top = c.tool_bar ? kToolBarHeight : 0;
        // The tool bar strip: raised, light grey inside.
        if (c.tool_bar) {
            EXPECT_EQ(ScreenPixel(frame, 5, 0), kWhite);
            EXPECT_EQ(ScreenPixel(frame, 5, 10), kLight);
            EXPECT_EQ(ScreenPixel(frame, 5, top - 1), kGrey);
        }
        // Outer edge: white top and left, grey right and bottom.
        EXPECT_EQ(ScreenPixel(frame, 0, top + 10), kWhite);
        EXPECT_EQ(ScreenPixel(frame, 10, top), kWhite);
        EXPECT_EQ(ScreenPixel(frame, 119, top + 10), kGrey);
        EXPECT_EQ(ScreenPixel(frame, 10, 89), kGrey);
        // Inner edge: grey above and left of the view, white right and below.
        EXPECT_EQ(ScreenPixel(frame, c.m - 1, top + c.m + 5), kGrey);
        EXPECT_EQ(ScreenPixel(frame, c.m + 5, top + c.m - 1), kGrey);
        // The view starts at m and ends before 120 - m. With m = 16 the inner edges are at x = 15
        // and x = 104, so the view covers 16 to 103.
        EXPECT_EQ(ScreenPixel(frame, 120 - c.m, top + c.m + 5), kWhite);
        EXPECT_EQ(ScreenPixel(frame, c.m + 5, 90 - c.m), kWhite);
        // Inside the frame, the pattern (origin 1, 1: white where both are even).
        if (c.m > 4) {
            // Adding top % 2 makes y even whether top is odd or even, so x = 2 hits a white dot
            // and x = 3 misses it.
            EXPECT_EQ(ScreenPixel(frame, 2, top + 2 + (top % 2)), kWhite);
            EXPECT_EQ(ScreenPixel(frame, 3, top + 2 + (top % 2)), kLight);
        }
        EXPECT_TRUE(
            mirevo::testing::MatchesGolden(test::ScreenPart(ClientOnScreen(frame)), c.golden));
        DestroyWindow(frame);
        host_ = 0;
    }
}

TEST_F(FrameTest, BlackLinesStandWhereTheViewScrolls) {
    Register("[KIV FRAME]\nsize=5\n");
    struct Case {
        WORD flags;
        bool right, bottom;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        HWND frame = MakeFrame(100, 80, c.flags);
        // The column left of the inner right edge and the row above the inner bottom edge.
        EXPECT_EQ(ScreenPixel(frame, 100 - 5 - 1, 30) == kBlack, c.right);
        EXPECT_EQ(ScreenPixel(frame, 30, 80 - 5 - 1) == kBlack, c.bottom);
        DestroyWindow(frame);
        host_ = 0;
    }
}

TEST_F(FrameTest, AnIconicWindowHasARaisedEdgeOnly) {
    Register();
    HWND frame = MakeFrame(60, 40);
    ShowWindow(frame, SW_MINIMIZE);
    session_.RunUntilIdle();
    ASSERT_TRUE(IsIconic(frame));
    RECT r;
    GetClientRect(frame, &r);
    // The size of an iconic client area is the platform's choice, so the edge is probed only where
    // the points at offset 3 lie inside it.
    if (r.right > 4 && r.bottom > 4) {
        EXPECT_EQ(ScreenPixel(frame, 3, 0), kWhite);
        EXPECT_EQ(ScreenPixel(frame, r.right - 1, 3), kGrey);
    }
}

}  // namespace
}  // namespace look_test
