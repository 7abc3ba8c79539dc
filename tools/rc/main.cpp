// mirevo-rc OUTPUT.cpp SOURCE...: compiles the program's resource sources into the
// C++ source of its resource directory. On a fault it names file and line, writes
// nothing and fails, so the build stops there.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/rc/compiler.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: mirevo-rc OUTPUT.cpp SOURCE...\n", stderr);
        return 2;
    }
    rc::Compiler compiler;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: error: cannot read the file\n", argv[i]);
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        compiler.Add(argv[i], text.str());
    }
    rc::Compilation& result = compiler.Finish();
    for (const rc::Diagnostic& d : result.errors) {
        std::fprintf(stderr, "%s:%d: error: %s\n", d.file.c_str(), d.line, d.message.c_str());
    }
    if (!result.errors.empty()) return 1;
    std::string generated = rc::GenerateDirectory(result.resources);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << generated;
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: error: cannot write the file\n", argv[1]);
        return 1;
    }
    return 0;
}
