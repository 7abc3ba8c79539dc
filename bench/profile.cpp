// INI look-ups in a file of 1000 keys, through GetPrivateProfileString and the cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/kernel/profile_service.h"
#include "win/profile.h"

namespace {

class Files {
  public:
    Files() {
        std::string pattern = "/tmp/mirevo-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        std::ofstream out(root_ + "/BIG.INI", std::ios::binary);
        out << "; a settings file of ten sections with 100 keys each\r\n";
        for (int s = 0; s < 10; ++s) {
            out << "[Section " << s << "]\r\n";
            for (int k = 0; k < 100; ++k) {
                out << "Key" << s * 100 + k << " = value of key " << s * 100 + k << "\r\n";
            }
            out << "\r\n";
        }
        out.close();
        Age();
        win::profile::FileAccess access;
        access.resolve = [this](std::string_view dos) -> std::optional<std::string> {
            if (dos.substr(0, 3) != "C:\\") return std::nullopt;
            return root_ + "/" + std::string(dos.substr(3));
        };
        access.writable = [](std::string_view) { return true; };
        access.windows_directory = [] { return std::string("C:\\"); };
        win::profile::SetFileAccess(access);
    }
    ~Files() {
        win::profile::SetFileAccess({});
        std::system(("rm -rf '" + root_ + "'").c_str());
    }
    // Gives the file a time well in the past, as a settings file that was not just
    // written has (a file changed within the last two seconds is compared byte by byte).
    void Age() {
        struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
        utimensat(AT_FDCWD, (root_ + "/BIG.INI").c_str(), old, 0);
    }

  private:
    std::string root_;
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

}  // namespace
