// Without libFuzzer: runs a fuzz target once over every file of the folders (or files)
// given, as a replay of its corpus.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool RunFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
        data.insert(data.end(), chunk, chunk + n);
    }
    std::fclose(f);
    LLVMFuzzerTestOneInput(data.data(), data.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        struct stat st;
        if (stat(argv[i], &st) != 0) {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 1;
        }
        if (!S_ISDIR(st.st_mode)) {
            files += RunFile(argv[i]);
            continue;
        }
        DIR* d = opendir(argv[i]);
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            files += RunFile(std::string(argv[i]) + "/" + e->d_name);
        }
        closedir(d);
    }
    std::printf("%d inputs replayed\n", files);
    return files > 0 ? 0 : 1;
}
