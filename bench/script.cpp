// The interpreter's pace: a tight DO ... LOOP_UNTIL script run step by step through
// posted commands 1001, beside the same number of posted and dispatched empty commands
// (the floor that the message loop sets) timed in the same run. The counter ratio is the
// script's time over the empty messages' time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "platform/backends/headless/headless.h"
#include "script/script_engine.h"
#include "support/file_table.h"
#include "support/program_windows.h"
#include "tests/common/headless_world.h"

namespace {

constexpr long kSteps = 200000;
long g_count = 0;

// MainWindow's part that matters here: command 1001 runs a step; command 1 is the empty
// message, which posts the next one as a step does.
LRESULT HostProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND) {
        ++g_count;
        if (wparam == 1001) {
            RunScriptStep(window);
        } else if (g_count < kSteps) {
            PostMessage(window, WM_COMMAND, 1, 0);
        }
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

// Dispatches until count messages have been handled; the seconds it took.
double Pump(long count) {
    auto start = std::chrono::steady_clock::now();
    MSG msg;
    while (g_count < count && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TightLoopSteps(benchmark::State& state) {
    test::world::WorkFolder();
    const char script[] = "Bac Data\r\nSET_FLAG0 FALSE\r\nDO\r\nLOOP_UNTIL_FLAG0\r\n";
    test::world::WriteInput("TIGHT.BAC", reinterpret_cast<const std::uint8_t*>(script),
                            std::strlen(script));
    win::headless::Session session;
    // Nothing waits for input here; should the queue run dry, time just moves on.
    session.SetDriver([&session] {
        session.Wait(1);
        return true;
    });
    WNDCLASS wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "BenchHost";
    RegisterClass(&wc);
    MainWindow = CreateWindow("BenchHost", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 200, 0,
                              0, 0, nullptr);
    InitFileTable();
    double ratio = 0;
    for (auto _ : state) {
        g_count = 0;
        if (LoadScript(MainWindow, "d:\\", "tight.bac") != 0) {
            state.SkipWithError("the script did not load");
            break;
        }
        double script_s = Pump(kSteps);
        // Drop the step still posted, then time the empty messages.
        MSG msg;
        while (PeekMessage(&msg, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE) && msg.message != WM_QUIT) {
        }
        g_count = 0;
        PostMessage(MainWindow, WM_COMMAND, 1, 0);
        double empty_s = Pump(kSteps);
        state.SetIterationTime(script_s);
        ratio = script_s / empty_s;
        state.counters["steps_per_s"] = kSteps / script_s;
        state.counters["empty_per_s"] = kSteps / empty_s;
        state.counters["ratio"] = ratio;
    }
    ResetScriptEngine();
    DestroyWindow(MainWindow);
    MainWindow = 0;
}
BENCHMARK(BM_TightLoopSteps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
