// mirevo-tool: the users' batch tools on the program's own code.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/commands.h"

namespace tool {

namespace {

constexpr win::command_line::Option kOptions[] = {
    {"output", 'o', "DIR", "convert: write NAME.EXT into DIR (made if missing)"},
    {"format", 0, "png|bmp|ppm", "convert: the output's format (else by OUT's extension)"},
    {"help", 'h', nullptr, "show this help and end"},
    {"version", 0, nullptr, "show the version and end"},
};

}  // namespace

std::string Usage() {
    return "usage: mirevo-tool convert [--format png|bmp|ppm] IN OUT\n"
           "       mirevo-tool convert -o DIR [--format png|bmp|ppm] IN...\n"
           "       mirevo-tool info IN...\n"
           "       mirevo-tool --help | --version\n"
           "\n"
           "convert  writes each BMP or CS picture as the viewer shows it (24-bit RGB) as\n"
           "         PNG, 24-bit BMP or binary PPM, chosen by OUT's extension or --format\n"
           "         (PNG by default with -o, and for OUT \"-\", standard output); a PNG\n"
           "         keeps a CS placement point in oFFs. An OUT that is an input is refused.\n"
           "info     prints a line per file: format, CS method, width, height, bit count,\n"
           "         colour entries, placement X and Y, packed size.\n"
           "\n"
           "Options:\n" +
           win::command_line::Describe(kOptions) +
           "\n"
           "Options may stand anywhere; \"--\" ends them, before a file whose name starts\n"
           "with \"-\".\n"
           "A file the viewer refuses prints \"IN: message NN: TEXT\" on standard error.\n"
           "Exit status: 0 all done, 1 some files failed, 2 all failed or wrong arguments.\n";
}

int WrongArguments(const std::string& reason) {
    return win::command_line::WrongArguments("mirevo-tool", reason);
}

}  // namespace tool

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<win::command_line::Parsed> parsed =
        win::command_line::Parse(tool::kOptions, args, &error);
    if (!parsed) return tool::WrongArguments(error);
    if (parsed->Has("help")) {
        std::fputs(tool::Usage().c_str(), stdout);
        return 0;
    }
    if (parsed->Has("version")) {
        std::puts("mirevo-tool 8.00");
        return 0;
    }
    if (parsed->operands.empty()) return tool::WrongArguments("no command given");
    const std::string command = parsed->operands.front();
    parsed->operands.erase(parsed->operands.begin());
    if (command == "help") {
        std::fputs(tool::Usage().c_str(), stdout);
        return 0;
    }
    if (command == "convert") return tool::RunConvert(*parsed);
    if (command == "info") return tool::RunInfo(*parsed);
    return tool::WrongArguments("unknown command " + command + " (convert or info)");
}
