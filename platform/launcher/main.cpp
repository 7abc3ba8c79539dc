// mirevo: the program on this machine. Parses the layer's options, picks a back end
// and hands the program's own command line to it.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("mirevo 8.00");
            return 0;
        }
    }
    std::puts(
        "mirevo 8.00: the platform layer is being built; the viewer is not here yet.\n"
        "What works so far: DOS drives and paths, files, INI profiles, global memory,\n"
        "code page 932 text and the string table (see docs/platform.md).");
    return 0;
}
