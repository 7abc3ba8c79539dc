// mirevo-tool render: a minute of a busy play list (a frame sequence at 33 ms and a cel
// loop at 40 ms over a background) at 30 frames a second to numbered PNG frames, beside
// writing the same 1800 pictures as PNG files alone (libpng's simplified writer, the
// plain way). The ratio of the two is printed for each repetition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 60 * 30;

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_RenderAMinuteToPngFrames(benchmark::State& state) {
    fs::path work = fs::temp_directory_path() / "mirevo-bench-render";
    fs::remove_all(work);
    fs::create_directories(work / "show");
    for (const char* name : {"LAKE.BMP", "DEMO.BMP", "STILLIFE.BMP", "LIGHTHS.BMP", "BALLOON.CS",
                             "QUILT.CS", "MOUNTAIN.CS"}) {
        fs::copy_file(fs::path(MIREVO_SOURCE_DIR "/samples") / name, work / "show" / name);
    }
    {
        std::FILE* f = std::fopen((work / "show/busy.bca").c_str(), "wb");
        std::fputs(
            "Bca Data\r\nTIM_SET no_auto 0\r\nNOL_SET LAKE.BMP\r\n"
            "NOL_OFF DEMO.BMP STILLIFE.BMP LIGHTHS.BMP BALLOON.CS LP_LOOP 50 33\r\n"
            "NOL_OF2 QUILT.CS MOUNTAIN.CS LP_LOOP 40\r\n",
            f);
        std::fclose(f);
    }
    const std::string command =
        "'" MIREVO_BINARY_DIR "/mirevo-tool' render '" + (work / "show/busy.bca").string() +
        "' -o '" + (work / "frames").string() + "' --seconds 60 --fps 30 --screen 640x480";
    for (auto _ : state) {
        fs::remove_all(work / "frames");
        fs::remove_all(work / "alone");
        fs::create_directories(work / "alone");
        auto start = std::chrono::steady_clock::now();
        int status = std::system(command.c_str());
        double render = Seconds(std::chrono::steady_clock::now() - start);
        if (status != 0) {
            state.SkipWithError("the render failed");
            break;
        }
        // The same pictures, read back outside the timing, written alone.
        std::vector<win::gdi::Surface> frames(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%06d.png", i + 1);
            if (!win::gdi::ReadPng((work / "frames" / name).string(), &frames[i])) {
                state.SkipWithError("a frame is missing");
                return;
            }
        }
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%06d.png", i + 1);
            benchmark::DoNotOptimize(
                win::gdi::WritePng((work / "alone" / name).string(), frames[i]));
        }
        double alone = Seconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(render);
        state.counters["render_s"] = render;
        state.counters["pngs_alone_s"] = alone;
        state.counters["ratio"] = render / alone;
    }
    fs::remove_all(work);
}
BENCHMARK(BM_RenderAMinuteToPngFrames)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });

}  // namespace
