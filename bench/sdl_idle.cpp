// What the SDL back end costs a waiting program, and how well its timers keep time: one
// window and a one-second timer for ten seconds (CPU time over real time), then a 50 ms
// timer against the host's clock, then a PeekMessage loop with that timer. Needs a
// display; bench/sdl-idle.sh gives it Xvfb.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/sdl/sdl.h"
#include "win/windows.h"

namespace {

using Steady = std::chrono::steady_clock;

std::vector<Steady::time_point> g_ticks;
int g_repaints = 0;

LRESULT TickingProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_TIMER:
            g_ticks.push_back(Steady::now());
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH brush = CreateSolidBrush(RGB(static_cast<BYTE>(++g_repaints * 40), 0, 128));
            FillRect(dc, &ps.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(h, &ps);
            return 0;
        }
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A window with a timer of the interval, run by run (a message loop of its own) or else
// for run_ms by the session's; false (with the reason in the state) when there is no
// display.
bool RunWindow(benchmark::State& state, UINT interval_ms, int run_ms, double* cpu_seconds,
               const std::function<void()>& run = nullptr) {
    std::string error;
    auto session = win::sdl::Session::Open({640, 480, 1, false}, &error);
    if (!session) {
        state.SkipWithError(("no display: " + error).c_str());
        return false;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = TickingProc;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Ticking";
    RegisterClass(&wc);
    HWND w = CreateWindow("Ticking", "idle", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 240, 0,
                          0, 0, nullptr);
    UpdateWindow(w);
    session->RunFor(500);  // the window's first frames are not idling
    g_ticks.clear();
    SetTimer(w, 1, interval_ms, nullptr);
    double cpu = CpuSeconds();
    if (run) {
        run();
    } else {
        session->RunFor(static_cast<std::uint32_t>(run_ms));
    }
    *cpu_seconds = CpuSeconds() - cpu;
    KillTimer(w, 1);
    return true;
}

void BM_IdleWithAOneSecondTimer(benchmark::State& state) {
    for (auto _ : state) {
        double cpu = 0;
        if (!RunWindow(state, 1000, 10000, &cpu)) return;
        state.counters["cpu_percent"] = cpu / 10.0 * 100.0;
        state.counters["ticks"] = static_cast<double>(g_ticks.size());
    }
}
BENCHMARK(BM_IdleWithAOneSecondTimer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FiftyMillisecondTimer(benchmark::State& state) {
    for (auto _ : state) {
        double cpu = 0;
        if (!RunWindow(state, 50, 5000, &cpu)) return;
        std::vector<double> gaps;
        for (std::size_t i = 1; i < g_ticks.size(); ++i) {
            gaps.push_back(
                std::chrono::duration<double, std::milli>(g_ticks[i] - g_ticks[i - 1]).count());
        }
        double sum = 0, worst = 0;
        for (double g : gaps) {
            sum += g;
            worst = std::max(worst, std::abs(g - 50.0));
        }
        state.counters["mean_interval_ms"] =
            gaps.empty() ? 0 : sum / static_cast<double>(gaps.size());
        state.counters["worst_deviation_ms"] = worst;
        state.counters["ticks"] = static_cast<double>(g_ticks.size());
        state.counters["cpu_percent"] = cpu / 5.0 * 100.0;
    }
}
BENCHMARK(BM_FiftyMillisecondTimer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A loop that polls with PeekMessage while it waits, as a script waiting for a started
// program does, with the 50 ms timer still painting: what it costs a core.
void BM_PeekMessageLoopWhileWaiting(benchmark::State& state) {
    for (auto _ : state) {
        double cpu = 0;
        auto poll = [] {
            auto end = Steady::now() + std::chrono::seconds(5);
            MSG msg;
            while (Steady::now() < end) {
                if (!PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) continue;
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        };
        if (!RunWindow(state, 50, 0, &cpu, poll)) return;
        state.counters["cpu_percent"] = cpu / 5.0 * 100.0;
        state.counters["ticks"] = static_cast<double>(g_ticks.size());
    }
}
BENCHMARK(BM_PeekMessageLoopWhileWaiting)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
