// The viewer: a whole headless run from start to the first painted picture, and the
// view's repaint of a 1024 x 768 picture at normal size, zoomed and stretched.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/application_state.h"
#include "image/load_file.h"
#include "support/font_metrics.h"
#include "support/program_windows.h"
#include "tests/common/headless_world.h"
#include "tests/common/picture_files.h"
#include "tests/common/view_host.h"
#include "view/view_window.h"

namespace {

const std::string& PictureFile() {
    static std::string path = [] {
        test::pictures::Picture p = test::pictures::MakePicture(8, 640, 480, false, 256, 5);
        test::pictures::Bytes bytes = test::pictures::BmpFile(p);
        test::world::WriteInput("start.bmp", bytes.data(), bytes.size());
        std::FILE* f = std::fopen(test::world::InputFile("events.txt").c_str(), "w");
        std::fputs("wait 1\nclose\n", f);
        std::fclose(f);
        return test::world::InputFile("start.bmp");
    }();
    return path;
}

// A process of its own each time: options, settings, classes, MainWindow, the command
// line's picture read, fitted and painted, then closed.
void BM_StartToFirstPicture(benchmark::State& state) {
    std::string folder = test::world::WorkFolder();
    std::string file = PictureFile();
    std::string command = "cd '" + folder + "' && '" + MIREVO_BINARY_DIR +
                          "/mirevo' --headless --events events.txt start.bmp";
    for (auto _ : state) {
        int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end with 0");
            break;
        }
    }
}
BENCHMARK(BM_StartToFirstPicture)->Unit(benchmark::kMillisecond);

void BM_RepaintView(benchmark::State& state) {
    test::world::WorkFolder();
    static HWND view = [] {
        test::RegisterViewClass();
        MainWindow = test::MakeHostWindow("BenchHost", DefWindowProc, 1024, 768);
        HWND v = test::MakeViewWindow(0, 0, 1024, 768);
        std::vector<BYTE> bits(1024 * 768 * 3);
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 7 / 5);
        CurrentPicture.bitmap = CreateBitmap(1024, 768, 1, 24, bits.data());
        return v;
    }();
    DisplayMode = static_cast<int>(state.range(0));
    View = ViewState{};
    View.client_width = 1024;
    View.client_height = 768;
    for (auto _ : state) RepaintView(view);
    state.SetItemsProcessed(state.iterations() * 1024 * 768);
}
// 1 normal size, 2 zoomed two times, 0 stretched to the client.
BENCHMARK(BM_RepaintView)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
