// A headless desktop with a stand-in MainWindow (its WM_TIMER goes to AdvanceCel, as the
// real one's does) and ViewWindow inside it, frames of distinct solid colours written as
// pictures, and the colour of a view pixel read back as the frame it shows.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "animation/animation_engine.h"
#include "animation/play_list.h"
#include "app/application_state.h"
#include "image/load_file.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/tasks.h"
#include "platform/user/user_backend.h"
#include "platform/user/user_state.h"
#include "support/file_table.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/colour_pictures.h"
#include "tests/common/kernel_sandbox.h"
#include "tests/common/message_boxes.h"
#include "tests/common/picture_files.h"
#include "tests/common/view_host.h"
#include "view/view_window.h"

namespace animation_test {

using test::PixelOf;

// The frames' colours, by index; the background is kBackground.
inline constexpr COLORREF kFrameColours[] = {
    RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(255, 255, 0),
    RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 128, 0), RGB(128, 0, 255),
};
inline constexpr COLORREF kBackground = RGB(40, 40, 40);
// What a sample shows: a frame's index, kShowsBackground, or kShowsOther.
inline constexpr int kShowsBackground = -1;
inline constexpr int kShowsOther = -2;

// Captions of MainWindow as a person saw them change.
class Captions : public win::user::Observer {
  public:
    Captions() { win::user::AddObserver(this); }
    ~Captions() override { win::user::RemoveObserver(this); }
    void CaptionChanged(HWND, std::string_view, std::string_view text) override {
        seen.emplace_back(text);
    }
    std::vector<std::string> seen;
};

class AnimationTest : public ::testing::Test {
  protected:
    AnimationTest() {
        Instance = win::tasks::ProgramInstance();
        LoadString(Instance, 2, Title, sizeof Title);
        LineHeight = 16;
        DisplayMode = 1;
        ToolBarShown = FALSE;
        SlideShowState = 0;
        ComposeMode = 0;
        MaskedCompose = FALSE;
        KeepAnimation = FALSE;
        DesktopMode = FALSE;
        DesktopX = DesktopY = DesktopAlignX = DesktopAlignY = 0;
        lstrcpy(CurrentDirectory, "d:\\");
        crt::srand(7);
        ResetView();
        InitFileTable();
        test::RegisterViewClass(static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        MainWindow = test::MakeHostWindow("AnimationHost", HostProcedure, 400, 300, "Mirevista");
        ViewWindow = test::MakeViewWindow(kViewX, kViewY, 300, 200);
        Desktop().RunUntilIdle();
        for (int i = 0; i < 8; ++i) {
            COLORREF c = kFrameColours[i];
            WriteSolid("f" + std::to_string(i) + ".bmp", 16, 16, c);
            WriteSolid("c" + std::to_string(i) + ".bmp", 8, 8, c);
        }
        WriteSolid("bg.bmp", 64, 48, kBackground);
        live_objects_ = win::gdi::LiveObjectCount();
    }
    ~AnimationTest() override {
        StopContinuousDisplay(MainWindow, TRUE);
        DeleteCurrentPicture();
        win::user::FailTimers(0);
        DestroyWindow(MainWindow);
        MainWindow = ViewWindow = 0;
        DisplayMode = 1;
        DesktopMode = FALSE;
    }

    static LRESULT HostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_TIMER) {
            AdvanceCel(window);
            return 0;
        }
        return DefWindowProc(window, message, wparam, lparam);
    }

    win::headless::Session& Desktop() { return boxes_.Desktop(); }
    // Lets the program run for ms of virtual time. The desktop's driver gets a turn
    // every 30 s, as a waiting program gives it: a session that never lets it have one
    // counts as busy and is ended after a minute.
    void Run(std::uint64_t ms) {
        while (ms > 0) {
            std::uint64_t part = ms < 30000 ? ms : 30000;
            Desktop().Idle(std::nullopt, false);
            Desktop().RunFor(part);
            ms -= part;
        }
    }
    void Write(const std::string& name, const test::pictures::Bytes& bytes) {
        sandbox_.WriteFile(sandbox_.Work() + "/" + name, std::string(bytes.begin(), bytes.end()));
    }
    void WriteText(const std::string& name, const std::string& text) {
        sandbox_.WriteFile(sandbox_.Work() + "/" + name, text);
    }
    void WriteSolid(const std::string& name, int w, int h, COLORREF c) {
        Write(name, test::SolidBmp(w, h, c));
    }
    // A CS picture of one colour with its placement point.
    void WriteSolidAt(const std::string& name, int w, int h, COLORREF c, int x, int y) {
        test::pictures::CsLayout at;
        at.x = x;
        at.y = y;
        Write(name, test::pictures::CsFile(test::pictures::SolidPicture(w, h, GetRValue(c),
                                                                        GetGValue(c), GetBValue(c)),
                                           at));
    }
    // Writes the play list (its words after the "Bca Data" line) and loads it.
    int Load(const std::string& words, const std::string& name = "t.bca") {
        WriteText(name, "A play list of the tests\r\nBca Data\r\n" + words + "\r\n");
        return LoadPlayList(MainWindow, "d:\\", name.c_str());
    }

    // The colour on the screen at the view's client point.
    static COLORREF ViewPixel(int x, int y) {
        POINT p{x, y};
        ClientToScreen(ViewWindow, &p);
        return win::gdi::Screen().Pixel(p.x, p.y);
    }
    static int FrameOf(COLORREF c) {
        for (int i = 0; i < 8; ++i) {
            if (kFrameColours[i] == c) return i;
        }
        return c == kBackground ? kShowsBackground : kShowsOther;
    }
    // The frame at the view point after each of count waits of every_ms, the first
    // after first_ms.
    std::vector<int> Samples(int count, int first_ms, int every_ms, int x = 4, int y = 4) {
        std::vector<int> shown;
        Run(static_cast<std::uint64_t>(first_ms));
        for (int i = 0; i < count; ++i) {
            if (i > 0) Run(static_cast<std::uint64_t>(every_ms));
            shown.push_back(FrameOf(ViewPixel(x, y)));
        }
        return shown;
    }
    // The frames shown one after another at (x, y), sampled every every_ms for ms,
    // with the time each one came up (ms from now).
    struct Change {
        int frame;
        std::uint64_t at;
    };
    std::vector<Change> Changes(int ms, int every_ms = 5, int x = 4, int y = 4) {
        std::vector<Change> changes;
        std::uint64_t start = Desktop().Now();
        int last = FrameOf(ViewPixel(x, y));
        for (int t = 0; t < ms; t += every_ms) {
            Run(static_cast<std::uint64_t>(every_ms));
            int now = FrameOf(ViewPixel(x, y));
            if (now != last) changes.push_back({now, Desktop().Now() - start});
            last = now;
        }
        return changes;
    }
    // Timer id of MainWindow as it was last set: its interval (0 when it does not run)
    // and when it was set.
    static const win::user::Timer* FindTimer(UINT id) {
        for (const win::user::Timer& t : win::user::State().timers) {
            if (t.window == MainWindow && t.id == id) return &t;
        }
        return nullptr;
    }
    static UINT TimerInterval(UINT id) {
        const win::user::Timer* t = FindTimer(id);
        return t ? t->interval : 0;
    }
    static std::uint64_t TimerStart(UINT id) {
        const win::user::Timer* t = FindTimer(id);
        return t ? t->start : 0;
    }
    static COLORREF PicturePixel(int x, int y) { return PixelOf(CurrentPicture.bitmap, x, y); }
    // Every GDI object the play list made is gone.
    bool NothingLeft() {
        StopContinuousDisplay(MainWindow, TRUE);
        DeleteCurrentPicture();
        return win::gdi::LiveObjectCount() == live_objects_;
    }

    static constexpr int kViewX = 10, kViewY = 10;
    test::KernelSandbox sandbox_;
    test::MessageBoxes boxes_;
    std::size_t live_objects_ = 0;
};

}  // namespace animation_test
