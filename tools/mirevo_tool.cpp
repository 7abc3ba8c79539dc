// mirevo-tool: the users' batch tools on the program's own code.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argv;
    if (argc < 2) {
        std::fputs("usage: mirevo-tool COMMAND [ARGS...]\n(no commands yet)\n", stderr);
        return 2;
    }
    std::fputs("mirevo-tool: unknown command\n", stderr);
    return 2;
}
