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

bool ReadFile(const std::string& path, std::vector<std::uint8_t>* data) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint8_t chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
        data->insert(data->end(), chunk, chunk + n);
    }
    std::fclose(f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Every path is listed before the first input runs: the target changes directory.
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        struct stat st;
        if (stat(argv[i], &st) != 0) {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 1;
        }
        if (!S_ISDIR(st.st_mode)) {
            paths.push_back(argv[i]);
            continue;
        }
        DIR* d = opendir(argv[i]);
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') paths.push_back(std::string(argv[i]) + "/" + e->d_name);
        }
        closedir(d);
    }
    std::vector<std::vector<std::uint8_t>> inputs;
    for (const std::string& path : paths) {
        if (!ReadFile(path, &inputs.emplace_back())) return 1;
    }
    for (const auto& data : inputs) LLVMFuzzerTestOneInput(data.data(), data.size());
    std::printf("%zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
