// The animation engine: one tick on a 640 x 480 picture with a 64 x 64 frame (the frame
// pasted into CurrentPicture and the same area copied to the screen) in turn with a
// memcpy of the same bytes, and an hour of virtual play of a busy play list.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "animation/animation_engine.h"
#include "animation/play_list.h"
#include "app/application_state.h"
#include "bench/compare.h"
#include "image/load_file.h"
#include "support/file_table.h"
#include "support/program_windows.h"
#include "tests/common/headless_world.h"
#include "tests/common/picture_files.h"
#include "tests/common/view_host.h"
#include "view/view_window.h"

namespace {

// Per tick: the frame's bytes into CurrentPicture, and again onto the screen.
constexpr std::size_t kTickBytes = 2 * 64 * 64 * 3;

LRESULT HostProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER) {
        AdvanceCel(window);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

void Write(const std::string& name, const test::pictures::Bytes& bytes) {
    test::world::WriteInput(name.c_str(), bytes.data(), bytes.size());
}

// MainWindow and a 640 x 480 view, the pictures of the play lists written once.
void SetUp() {
    static bool done = [] {
        test::world::WorkFolder();
        InitFileTable();
        test::RegisterViewClass();
        MainWindow = test::MakeHostWindow("BenchHost", HostProcedure, 660, 500);
        ViewWindow = test::MakeViewWindow(0, 0, 640, 480);
        View.client_width = 640;
        View.client_height = 480;
        using test::pictures::MakePicture;
        Write("bg.bmp", test::pictures::BmpFile(MakePicture(24, 640, 480, false, 0, 1)));
        for (int i = 0; i < 6; ++i) {
            Write("f" + std::to_string(i) + ".bmp",
                  test::pictures::BmpFile(MakePicture(24, 64, 64, false, 0, 10 + i)));
            Write("c" + std::to_string(i) + ".bmp",
                  test::pictures::BmpFile(MakePicture(24, 32, 32, false, 0, 20 + i)));
        }
        test::world::StartDesktop().RunUntilIdle();
        return true;
    }();
    (void)done;
}

void Load(const std::string& words) {
    std::string text = "Bca Data\r\n" + words + "\r\n";
    test::world::WriteInput("bench.bca", reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size());
    if (LoadPlayList(MainWindow, "", "bench.bca") != 0) std::abort();
}

// One TIMERPROC tick of a sequence that goes on for long, at normal size; the counter
// x_memcpy is the ticks' time over memcpys of the same bytes, taken in turn with them.
void BM_AnimationTick(benchmark::State& state) {
    SetUp();
    DisplayMode = 1;
    Load("NOL_SET bg.bmp\r\nNOL_OFF f0.bmp f1.bmp f2.bmp LP_LOOP 30000 1000");
    bench::MemcpyBaseline copy(kTickBytes, 7);
    // Ticks by the batch, so that the clock's own cost stays out of a figure of microseconds.
    constexpr int kTicksAtOnce = 64;
    bench::Versus(
        state, "x_memcpy", false,
        [] {
            for (int i = 0; i < kTicksAtOnce; ++i)
                TIMERPROC(MainWindow, WM_TIMER, kAnimationTimer, 0);
        },
        [&] {
            for (int i = 0; i < kTicksAtOnce; ++i) copy();
        });
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * kTicksAtOnce * kTickBytes));
    StopContinuousDisplay(MainWindow, TRUE);
    DeleteCurrentPicture();
}
BENCHMARK(BM_AnimationTick)->Apply([](auto* b) { bench::Repeated(b); });

// An hour of virtual time: four sequences at 20 to 40 ms a frame (one moving with its
// wipe, one clearing its trail), short pauses and cels every 25 ms.
void BM_HourOfVirtualPlay(benchmark::State& state) {
    SetUp();
    DisplayMode = 1;
    win::headless::Session& session = test::world::StartDesktop();
    for (auto _ : state) {
        Load(
            "NOL_SET bg.bmp\r\nTIM_SET no_auto 1\r\n"
            "NOL_OFF f0.bmp f1.bmp f2.bmp LP_LOOP min 2 max 6 20\r\n"
            "NOL_OFF f3.bmp f4.bmp f5.bmp f0.bmp DBL NO_LOOP 4 30\r\n"
            "NOL_MOV f1.bmp f2.bmp f3.bmp f4.bmp LP_LOOP 20 25 mov 0 100 6 1\r\n"
            "NOL_MOV f5.bmp f0.bmp NO_LOOP 30 40 clr 300 0 -2 3\r\n"
            "NOL_OF2 c0.bmp c1.bmp c2.bmp c3.bmp LP_LOOP 25");
        // The desktop's driver gets a turn every half minute, as a waiting program gives
        // it; without one the session would count as busy and end.
        for (int half_minute = 0; half_minute < 120; ++half_minute) {
            session.Idle(std::nullopt, false);
            if (!session.RunFor(30000)) state.SkipWithError("the session ended");
        }
        if (Playing.sequence < 0) state.SkipWithError("the play list stopped");
        StopContinuousDisplay(MainWindow, TRUE);
        DeleteCurrentPicture();
    }
}
BENCHMARK(BM_HourOfVirtualPlay)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
