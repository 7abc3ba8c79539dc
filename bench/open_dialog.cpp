// The Open dialog's lists on a folder of many files: DlgDirList into a sorted list box,
// beside a plain listing of the same folder (readdir and a sort of the names) in the
// same run, at 1000 and 8000 files, so that the growth with the count shows.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/compare.h"
#include "tests/common/headless_world.h"
#include "win/windows.h"

namespace {

// A folder of count pictures with 8.3 names, last changed an hour ago.
std::string Folder(int count) {
    std::string name = "MANY" + std::to_string(count);
    std::string host = test::world::WorkFolder() + "/" + name;
    if (mkdir(host.c_str(), 0755) == 0) {
        for (int i = 0; i < count; ++i) {
            char file[32];
            // Not in order of creation, as a folder filled over time is not.
            std::snprintf(file, sizeof file, "/P%07d.BMP", (i * 7919) % 9999991);
            int fd = open((host + file).c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd < 0) std::abort();
            close(fd);
        }
        struct utimbuf old {
            time(nullptr) - 3600, time(nullptr) - 3600
        };
        utime(host.c_str(), &old);
    }
    return name;
}

void BM_OpenDialogList(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    std::string name = Folder(count);
    std::string host = test::world::WorkFolder() + "/" + name;
    static HWND dialog = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = Instance;
        wc.lpszClassName = "BenchDialog";
        RegisterClass(&wc);
        HWND d = CreateWindow("BenchDialog", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0,
                              Instance, nullptr);
        CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 10,
                     10, 200, 200, d, static_cast<HMENU>(101), Instance, nullptr);
        return d;
    }();
    std::vector<std::string> names;
    LRESULT listed = 0;
    bench::Versus(
        state, "time_vs_plain", false,
        [&] {
            char path[128];
            std::snprintf(path, sizeof path, "D:\\%s\\*.*", name.c_str());
            DlgDirList(dialog, path, 101, 0, DDL_DIRECTORY | DDL_DRIVES);
            listed = SendDlgItemMessage(dialog, 101, LB_GETCOUNT, 0, 0);
        },
        [&] {
            names.clear();
            DIR* dir = opendir(host.c_str());
            while (dirent* d = readdir(dir)) names.emplace_back(d->d_name);
            closedir(dir);
            std::sort(names.begin(), names.end());
            benchmark::DoNotOptimize(names.data());
        });
    if (listed < count) state.SkipWithError("the list lacks files");
    state.counters["items"] = static_cast<double>(listed);
}
BENCHMARK(BM_OpenDialogList)->Arg(1000)->Arg(8000)->Apply([](auto* b) {
                                                      bench::Repeated(b);
                                                  }) -> Unit(benchmark::kMillisecond);

}  // namespace
