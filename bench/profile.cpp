// INI look-ups in a file of 1000 keys, through GetPrivateProfileString: the DOS path
// resolved, the file checked on disk, the parsed file from the cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/dos_paths.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/profile_service.h"
#include "platform/kernel/profile_text.h"
#include "win/profile.h"

namespace {

// A fresh drive C: in a temporary folder holding C:\WINDOWS\BIG.INI, reached through
// the DOS name space as the program reaches it.
class Files {
  public:
    Files() {
        std::string pattern = "/tmp/mirevo-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        win::dos::ResetDosState();
        auto host = win::dos::ResolveDosPath("C:\\WINDOWS\\BIG.INI", win::dos::Resolve::kCreate);
        if (!host) std::abort();
        path_ = *host;
        std::ofstream out(path_, std::ios::binary);
        out << "; a settings file of ten sections with 100 keys each\r\n";
        for (int s = 0; s < 10; ++s) {
            out << "[Section " << s << "]\r\n";
            for (int k = 0; k < 100; ++k) {
                out << "Key" << s * 100 + k << " = value of key " << s * 100 + k << "\r\n";
            }
            out << "\r\n";
        }
        out.close();
        // A time well in the past, as a settings file that was not just written has (a
        // file changed within the last two seconds is compared byte by byte).
        struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
        utimensat(AT_FDCWD, path_.c_str(), old, 0);
        win::profile::SetFileAccess(win::profile::DosFileAccess());
    }
    ~Files() {
        win::profile::SetFileAccess(win::profile::DosFileAccess());
        win::dos::ResetDosState();
        std::system(("rm -rf '" + root_ + "'").c_str());
    }

  private:
    std::string root_;
    std::string path_;
};

void BM_ProfileLookUp(benchmark::State& state) {
    Files files;
    char out[145];
    int i = 0;
    for (auto _ : state) {
        int n = i++ % 1000;
        std::string section = "SECTION " + std::to_string(n / 100);
        std::string key = "key" + std::to_string(n);
        GetPrivateProfileString(section.c_str(), key.c_str(), "", out, sizeof out, "BIG.INI");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ProfileLookUp);

void BM_ProfileMissingKey(benchmark::State& state) {
    Files files;
    char out[145];
    for (auto _ : state) {
        GetPrivateProfileString("Section 9", "NoSuchKey", "dflt", out, sizeof out, "BIG.INI");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ProfileMissingKey);

void BM_ProfileListKeys(benchmark::State& state) {
    Files files;
    char out[4096];
    for (auto _ : state) {
        GetPrivateProfileString("Section 5", nullptr, "", out, sizeof out, "BIG.INI");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ProfileListKeys);

// A look-up right after a write: the file is compared byte by byte.
void BM_ProfileLookUpAfterWrite(benchmark::State& state) {
    Files files;
    WritePrivateProfileString("Section 0", "Key0", "changed", "BIG.INI");
    char out[145];
    for (auto _ : state) {
        GetPrivateProfileString("Section 7", "Key777", "", out, sizeof out, "BIG.INI");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ProfileLookUpAfterWrite);

// A write of one key: parse, edit, temporary file, fsync, rename.
void BM_ProfileWrite(benchmark::State& state) {
    Files files;
    int i = 0;
    for (auto _ : state) {
        std::string value = std::to_string(i++);
        WritePrivateProfileString("Section 3", "Key345", value.c_str(), "BIG.INI");
    }
}
BENCHMARK(BM_ProfileWrite);

// A file of 300,000 empty sections (3.3 MB), the shape that cost most per byte: parsed
// and edited as one save does (parse, copy, edit, parse again).
std::string ManySections() {
    std::string text;
    for (int i = 0; i < 300000; ++i) text += "[s" + std::to_string(i) + "]\r\n";
    return text;
}

void BM_IniSaveManySections(benchmark::State& state) {
    const std::string text = ManySections();
    for (auto _ : state) {
        win::profile::IniText parsed(text);
        win::profile::IniText edited = parsed;
        edited.Set("s150000", "k", "v");
        benchmark::DoNotOptimize(edited.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IniSaveManySections)->Unit(benchmark::kMillisecond);

// The baseline: the plain way to split the same bytes into lines, a loop writing each
// line's start into a preallocated array, done three times as a save parses twice and
// copies once.
void BM_IniBaselineSplitLines(benchmark::State& state) {
    const std::string text = ManySections();
    std::vector<std::uint32_t> starts(text.size());
    for (auto _ : state) {
        for (int pass = 0; pass < 3; ++pass) {
            std::size_t n = 0;
            starts[n++] = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\n') starts[n++] = static_cast<std::uint32_t>(i + 1);
            }
            benchmark::DoNotOptimize(starts.data());
            benchmark::DoNotOptimize(n);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IniBaselineSplitLines)->Unit(benchmark::kMillisecond);

}  // namespace
