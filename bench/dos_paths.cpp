// DOS path resolution in a folder of 1000 pictures, as a slide show or a script opens
// them: by the name's own spelling, by an upper-case DOS name, through OpenFile, and the
// directory search that lists the folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/dos_paths.h"
#include "platform/kernel/drives.h"
#include "win/dos.h"

namespace {

class Folder {
  public:
    Folder() {
        std::string pattern = "/tmp/mirevo-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ + "/show");
        for (int i = 0; i < 1000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/show/pic%04d.bmp", i);
            std::ofstream(root_ + name) << "x";
        }
        std::ofstream(root_ + "/show/A Long Name.bmp") << "x";
        // A folder of pictures that has not changed for a while, as users' folders are.
        struct timespec old[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
        utimensat(AT_FDCWD, (root_ + "/show").c_str(), old, 0);
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        win::dos::ResetDosState();
        if (!win::dos::Mount('S', root_ + "/show")) std::abort();
    }
    ~Folder() {
        win::dos::ResetDosState();
        std::filesystem::remove_all(root_);
    }

    const std::string& Root() const { return root_; }

  private:
    std::string root_;
};

void BM_ResolveOwnSpelling(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            win::dos::ResolveDosPath("S:\\pic0500.bmp", win::dos::Resolve::kExisting));
    }
}
BENCHMARK(BM_ResolveOwnSpelling);

void BM_ResolveUpperCase(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            win::dos::ResolveDosPath("S:\\PIC0500.BMP", win::dos::Resolve::kExisting));
    }
}
BENCHMARK(BM_ResolveUpperCase);

void BM_OpenFileAndClose(benchmark::State& state) {
    Folder folder;
    OFSTRUCT of;
    for (auto _ : state) _lclose(OpenFile("S:\\PIC0500.BMP", &of, OF_READ));
}
BENCHMARK(BM_OpenFileAndClose);

// A camera's folder: 1000 long names with one stem, each needing an alias. The folder
// has just changed, so every look-up lists it again.
void BM_ResolveInFreshCameraFolder(benchmark::State& state) {
    Folder folder;
    std::string camera = folder.Root() + "/camera";
    std::filesystem::create_directories(camera);
    for (int i = 0; i < 1000; ++i) {
        std::ofstream(camera + "/IMG_20240101_" + std::to_string(100000 + i) + ".jpg") << "x";
    }
    if (!win::dos::Mount('K', camera)) std::abort();
    if (!win::dos::ResolveDosPath("K:\\IMG_~999.JPG", win::dos::Resolve::kExisting)) std::abort();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            win::dos::ResolveDosPath("K:\\IMG_~999.JPG", win::dos::Resolve::kExisting));
    }
}
BENCHMARK(BM_ResolveInFreshCameraFolder);

void BM_SearchWholeFolder(benchmark::State& state) {
    Folder folder;
    for (auto _ : state) {
        find_t f;
        int n = 0;
        for (UINT e = _dos_findfirst("S:\\*.BMP", 0, &f); e == 0; e = _dos_findnext(&f)) ++n;
        if (n != 1001) std::abort();
    }
}
BENCHMARK(BM_SearchWholeFolder);

}  // namespace
