// LoadPlayList over any file, then a few seconds of virtual play: no crash, no read or
// write outside a track or a block, no hang; afterwards nothing stays open, locked or
// undeleted. The file may name the pictures written beside it once.
#include <algorithm>
#include <cstdint>

#include "animation/animation_engine.h"
#include "animation/play_list.h"
#include "app/application_state.h"
#include "image/load_file.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/kernel/memory_faults.h"
#include "platform/user/user_state.h"
#include "support/file_table.h"
#include "support/program_windows.h"
#include "tests/common/headless_world.h"
#include "tests/common/picture_files.h"
#include "tests/common/view_host.h"
#include "view/view_window.h"

namespace {

LRESULT HostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER) {
        AdvanceCel(window);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

// Lets the program run for ms of virtual time, a message at a time. A play list whose
// frames come every 0 ms keeps the queue from ever being empty, so this stops at the
// time rather than when the program waits.
void Play(win::headless::Session& desktop, std::uint64_t ms) {
    std::uint64_t end = desktop.Now() + ms;
    MSG msg;
    while (desktop.Now() < end && !win::user::SessionOver()) {
        if (win::user::RetrieveNow(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        auto next = win::user::NextTimerDue();
        desktop.Clock().Set(next && *next < end ? std::max(*next, desktop.Now()) : end);
    }
}

void Write(const char* name, const test::pictures::Bytes& bytes) {
    test::world::WriteInput(name, bytes.data(), bytes.size());
}

std::size_t SetUp() {
    test::world::WorkFolder();
    InitFileTable();
    test::RegisterViewClass();
    MainWindow = test::MakeHostWindow("PlayHost", HostProcedure, 300, 240);
    ViewWindow = test::MakeViewWindow(0, 0, 280, 220);
    using test::pictures::MakePicture;
    Write("bg.bmp", test::pictures::BmpFile(MakePicture(24, 64, 48, false, 0, 1)));
    Write("a.bmp", test::pictures::BmpFile(MakePicture(24, 8, 8, false, 0, 2)));
    Write("b.bmp", test::pictures::BmpFile(MakePicture(8, 12, 6, false, 256, 3)));
    test::pictures::CsLayout at;
    at.x = 40;
    at.y = 30;
    Write("c.cs", test::pictures::CsFile(MakePicture(8, 16, 16, false, 256, 4), at));
    Write("bad.bmp", test::pictures::Bytes{'B', 'M', 1, 2});
    test::world::StartDesktop().RunUntilIdle();
    return win::gdi::LiveObjectCount();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::size_t live_objects = SetUp();
    if (size < 1) return 0;
    // The first byte chooses the display mode, whether a picture is shown before, the
    // desktop's mode (DSK_POS read, frames drawn on the desktop) and a click in the view.
    DisplayMode = data[0] % 3;
    DesktopMode = (data[0] & 8) != 0;
    if (data[0] & 4) LoadFile(MainWindow, "", "bg.bmp");
    test::world::WriteInput("list.bca", data + 1, size - 1);
    win::memory::SetByteLimit(1u << 20);
    LoadPlayList(MainWindow, "", "list.bca");
    if (FindFreeSlot() != 0) __builtin_trap();
    if (FrameTrack.last_slot >= kFrameSlots || CelTrack.last_slot >= kCelSlots ||
        FrameTrack.last_sequence >= kMaxSequences)
        __builtin_trap();
    win::headless::Session& desktop = test::world::StartDesktop();
    // The desktop's driver gets its turn, as a waiting program gives it: a session that
    // never has one counts as busy and is ended after a minute of virtual time.
    desktop.Idle(std::nullopt, false);
    Play(desktop, 1000);
    if (data[0] & 16) desktop.Click(50, 50);
    Play(desktop, 3000);
    StopContinuousDisplay(MainWindow, TRUE);
    DeleteCurrentPicture();
    ComposeMode = 0;
    MaskedCompose = FALSE;
    KeepAnimation = FALSE;
    DesktopMode = FALSE;
    DesktopX = DesktopY = DesktopAlignX = DesktopAlignY = 0;
    if (FindFreeSlot() != 0) __builtin_trap();
    if (win::memory::LiveBlocks() != 0) __builtin_trap();
    if (win::gdi::LiveObjectCount() != live_objects) __builtin_trap();
    if (win::user::SessionOver()) __builtin_trap();
    return 0;
}
