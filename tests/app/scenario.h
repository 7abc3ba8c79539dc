// The program itself under the headless runner, in a folder of its own: pictures
// written there, an events file, the trace and the screenshots read back, and probes of
// what a person sees on them (a menu item's check mark and grey text, a lamp).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "tests/common/golden.h"
#include "tests/common/picture_files.h"
#include "tests/common/program_run.h"

namespace test::scenario {

namespace fs = std::filesystem;

// MainWindow stands at the screen's top left: its client area starts here, below the
// caption and the menu bar.
inline constexpr int kClientX = 4;
inline constexpr int kClientY = 42;
// Where a click opens each popup of MENU_1 on the menu bar, and the popup's left edge.
struct Popup {
    int title_x;
    int left;
};
inline constexpr Popup kFileMenu{28, 4}, kEditMenu{75, 52}, kViewMenu{125, 100},
    kOptionsMenu{180, 148};
inline constexpr int kMenuBarY = 32;
// The top of each row of a popup: items are 18 pixels high, separators 8.
inline constexpr int kFirstRow = 42, kItemHeight = 18, kSeparatorHeight = 8;
inline int RowTop(int items_above, int separators_above) {
    return kFirstRow + items_above * kItemHeight + separators_above * kSeparatorHeight;
}

class Scenario : public ::testing::Test {
  protected:
    // program: a name in the build folder, the program itself unless a test program.
    explicit Scenario(std::string program = "mirevo") : run_(std::move(program)) {
        fs::create_directories(run_.Dir() / "pics");
    }

    void Write(const std::string& name, const test::pictures::Bytes& bytes) {
        run_.Write(name, bytes);
    }
    // A small 8-bit picture under the name.
    void WritePicture(const std::string& name, int width = 64, int height = 40) {
        Write(name, test::pictures::BmpFile(
                        test::pictures::MakePicture(8, width, height, false, 256, 3)));
    }
    // Runs the program with the events and its command line; returns the exit code.
    int Run(const std::string& events, const std::string& command_line) {
        return run_.Run(events, command_line);
    }
    // The trace's lines without their time stamps.
    std::vector<std::string> Trace() const { return run_.Trace(); }
    // A screenshot the events wrote; 1 x 1 black when it is missing.
    win::gdi::Surface Shot(const std::string& name) const { return run_.Screenshot(name); }
    // The part of a screenshot at (x, y) of the size.
    static win::gdi::Surface Crop(const win::gdi::Surface& shot, int x, int y, int w, int h) {
        return test::CutSurface(shot, x, y, w, h);
    }

    static bool SamePixels(const win::gdi::Surface& a, const win::gdi::Surface& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.data(), a.data() + a.size_bytes(), b.data());
    }

    test::ProgramRun run_;
};

// Events that open a popup with a click on its title, take a screenshot, and close it.
inline std::string LookIntoMenu(const Popup& popup, const std::string& shot) {
    return "click " + std::to_string(popup.title_x) + " " + std::to_string(kMenuBarY) +
           "\nscreenshot " + shot + "\nkey esc\nkey esc\n";
}

// A row of an open popup as a person reads it: a check mark at its left (black, or grey
// on a grey item), and its text grey (no black in it) or not.
struct ItemLook {
    bool checked = false;
    bool grey = false;
    bool operator==(const ItemLook&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const ItemLook& look) {
    return out << (look.checked ? "checked" : "unchecked") << (look.grey ? " grey" : "");
}
inline ItemLook ReadItem(const win::gdi::Surface& shot, const Popup& popup, int row_top) {
    auto any = [&](int x0, int x1, COLORREF colour) {
        for (int y = row_top + 2; y < row_top + kItemHeight - 1; ++y) {
            for (int x = popup.left + x0; x < popup.left + x1; ++x) {
                if (x < shot.width() && y < shot.height() && shot.Pixel(x, y) == colour)
                    return true;
            }
        }
        return false;
    };
    ItemLook look;
    look.checked = any(3, 13, RGB(0, 0, 0)) || any(3, 13, RGB(128, 128, 128));
    look.grey = any(16, 80, RGB(128, 128, 128)) && !any(16, 80, RGB(0, 0, 0));
    return look;
}

// The lamp of a tool bar button at client x: 1 lit (bright green), 0 dark, -1 none there.
inline int Lamp(const win::gdi::Surface& shot, int button_x) {
    COLORREF c = shot.Pixel(kClientX + button_x + 4, kClientY - 1 + 4);
    if (c == RGB(0, 255, 0)) return 1;
    if (c == RGB(0, 128, 0)) return 0;
    return -1;
}
// The client x of the Normal size, Zoom and Auto buttons.
inline constexpr int kNormalButtonX = 164, kZoomButtonX = 187, kAutoButtonX = 210;

}  // namespace test::scenario
