// mirevo-tool info: what the viewer reads in each picture file, a line each.
#include <cstdio>

#include "tools/commands.h"
#include "tools/tool_session.h"

namespace tool {

// Reads the files in order and prints one line for each that can be read. A file that fails adds
// to the count, gets no line on standard output and does not stop the rest.
int RunInfo(const win::command_line::Parsed& args) {
    if (!args.options.empty()) {
        return WrongArguments(std::string("info takes no --") + args.options[0].option->name);
    }
    const std::vector<std::string>& files = args.operands;
    if (files.empty()) return WrongArguments("info needs at least one file");

    Session session;
    Progress progress(static_cast<int>(files.size()));
    int failed = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        progress.Show(static_cast<int>(i), files[i]);
        Picture p;
        if (!ReadPicture(files[i], &p)) {
            ++failed;
            continue;
        }
        // Method and packed size are given for CS files only. A dash stands in for a BMP, so each
        // line has the same fields in the same order: "a.bmp: format=BMP method=- width=...".
        std::string method = p.cs ? std::to_string(p.method) : "-";
        std::string packed = p.cs ? std::to_string(p.packed) : "-";
        std::string line = files[i] + ": format=" + (p.cs ? "CS" : "BMP") + " method=" + method +
                           " width=" + std::to_string(p.header.biWidth) +
                           " height=" + std::to_string(p.header.biHeight) +
                           " bits=" + std::to_string(p.header.biBitCount) +
                           " colours=" + std::to_string(p.colours) + " x=" + std::to_string(p.x) +
                           " y=" + std::to_string(p.y) + " packed=" + packed;
        // The progress line is cleared first so that the result does not land on the same terminal
        // row.
        ClearProgressLine();
        std::fprintf(stdout, "%s\n", line.c_str());
    }
    return ExitStatus(static_cast<int>(files.size()), failed);
}

}  // namespace tool
