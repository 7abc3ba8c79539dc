// A headless desktop with the look's classes registered, a host window standing in for
// MainWindow that writes down the commands it is posted, and helpers to read the screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application_state.h"
#include "app/settings.h"
#include "look/custom_control.h"
#include "look/look.h"
#include "platform/backends/headless/headless.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/tasks.h"
#include "support/font_metrics.h"
#include "support/program_texts.h"
#include "support/program_windows.h"
#include "tests/common/command_host.h"
#include "tests/common/kernel_sandbox.h"

namespace look_test {

// The colours the look draws with.
inline constexpr COLORREF kLight = RGB(192, 192, 192);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kGrey = RGB(127, 127, 127);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

inline std::string Text(HWND window) {
    char text[256];
    GetWindowText(window, text, sizeof text);
    return text;
}

class LookTest : public ::testing::Test {
  protected:
    LookTest();
    ~LookTest() override;

    // Writes ProgramIni (D:\MIREVO.INI) and registers the look's classes.
    void Register(const std::string& ini = "");
    // A top-level host of client size w x h at (x, y) on the screen, shown.
    HWND MakeHost(int x, int y, int w, int h);
    // A KivCustom control of that kind on the host.
    HWND MakeControl(int kind, const char* text, int x, int y, int w, int h, WORD id = 7);

    // The window's client area on the screen.
    static RECT ClientOnScreen(HWND window);
    static COLORREF ScreenPixel(HWND window, int x, int y);
    // The centre of a window's client area in screen coordinates.
    static POINT Centre(HWND window);

    test::KernelSandbox sandbox_;
    win::headless::Session session_;
    // The host's class: it writes down the commands posted to the host.
    test::CommandHost commands_{"LookHost", static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))};
    HWND host_ = 0;
};

}  // namespace look_test
