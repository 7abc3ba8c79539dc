// mirevo-tool: the users' batch tools on the program's own code.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/commands.h"

namespace tool {

const char* Usage() {
    return "usage: mirevo-tool convert [--format png|bmp|ppm] IN OUT\n"
           "       mirevo-tool convert -o DIR [--format png|bmp|ppm] IN...\n"
           "       mirevo-tool info IN...\n"
           "       mirevo-tool --help | --version\n"
           "\n"
           "convert  writes each BMP or CS picture as the viewer shows it (24-bit RGB) as\n"
           "         PNG, 24-bit BMP or binary PPM, chosen by OUT's extension or --format\n"
           "         (PNG by default with -o); a PNG keeps a CS placement point in oFFs.\n"
           "info     prints a line per file: format, CS method, width, height, bit count,\n"
           "         colour entries, placement X and Y, packed size.\n"
           "\n"
           "A file the viewer refuses prints \"IN: message NN: TEXT\" on standard error.\n"
           "Exit status: 0 all done, 1 some files failed, 2 all failed or wrong arguments.\n";
}

int WrongArguments(const std::string& reason) {
    std::fprintf(stderr, "mirevo-tool: %s\n%s", reason.c_str(), Usage());
    return 2;
}

}  // namespace tool

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return tool::WrongArguments("no command given");
    const std::string command = args[0];
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(tool::Usage(), stdout);
        return 0;
    }
    if (command == "--version") {
        std::puts("mirevo-tool 8.00");
        return 0;
    }
    for (const std::string& a : args) {
        if (a == "--help") {
            std::fputs(tool::Usage(), stdout);
            return 0;
        }
    }
    if (command == "convert") return tool::RunConvert(args);
    if (command == "info") return tool::RunInfo(args);
    return tool::WrongArguments("unknown command " + command);
}
