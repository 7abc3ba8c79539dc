// The headless runner's pace: ten minutes of virtual time with a one-second timer and a
// window that repaints its whole client area at every tick.
#include <benchmark/benchmark.h>

#include "platform/backends/headless/headless.h"
#include "win/windows.h"

namespace {

// Ticks of the current run. It has to go back to 0 before each run, or a second iteration would
// end at 1200 and fail the check for 600.
int g_ticks = 0;

LRESULT RepaintingProc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_TIMER:
            ++g_ticks;
            InvalidateRect(h, nullptr, TRUE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            // The colour changes with every tick; the cast keeps the low byte, so tick 256 paints
            // with red 0 again.
            HBRUSH brush = CreateSolidBrush(RGB(static_cast<BYTE>(g_ticks), 64, 128));
            FillRect(dc, &ps.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(h, &ps);
            return 0;
        }
        default:
            return DefWindowProc(h, message, wparam, lparam);
    }
}

void BM_TenMinutesOfAOneSecondTimer(benchmark::State& state) {
    for (auto _ : state) {
        win::headless::Session session;
        WNDCLASS wc{};
        wc.lpfnWndProc = RepaintingProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = "Repainting";
        RegisterClass(&wc);
        HWND w = CreateWindow("Repainting", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 640,
                              480, 0, 0, 0, nullptr);
        SetTimer(w, 1, 1000, nullptr);
        g_ticks = 0;
        session.RunFor(10 * 60 * 1000);
        // 600,000 ms of virtual time at 1000 ms a tick gives exactly 600; any other count marks
        // the run as an error.
        if (g_ticks != 600) state.SkipWithError("the timer did not tick 600 times");
    }
}
BENCHMARK(BM_TenMinutesOfAOneSecondTimer)->Unit(benchmark::kMillisecond);

}  // namespace
