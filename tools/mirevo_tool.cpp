// mirevo-tool: the users' batch tools on the program's own code.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/commands.h"

namespace tool {

namespace {

// One table serves every command, because the line is parsed before the command is known; convert
// and info then refuse what they do not take. A 0 in second place means no short letter, and a
// null third entry marks a switch without a value. The help text is built from the same rows.
constexpr win::command_line::Option kOptions[] = {
    {"output", 'o', "OUT", "convert: the folder for NAME.EXT; render: the folder or FILE.png"},
    {"format", 0, "png|bmp|ppm", "convert: the output's format (else by OUT's extension)"},
    {"seconds", 0, "S", "render: run S virtual seconds at most (60)"},
    {"fps", 0, "N", "render: a frame each 1/N s (10 for a folder)"},
    {"on-change", 0, nullptr, "render: a frame when the picture changes (for .png)"},
    {"events", 0, "FILE", "render: the input to play (docs/windows.md), answers too"},
    {"seed", 0, "N", "render: fix the program's random numbers (0 to 65535)"},
    {"screen", 0, "WxH", "render: the screen's size (1024x768)"},
    {"window", 0, nullptr, "render: MainWindow's client area, not the screen"},
    {"comments", 0, nullptr, "check: report words taken as comments too"},
    {"help", 'h', nullptr, "show this help and end"},
    {"version", 0, nullptr, "show the version and end"},
};

}  // namespace

// The option list comes from kOptions through Describe, so a new row shows up by itself. The
// synopsis, the command descriptions and the defaults named in them are written by hand and have
// to be changed along with the code, as does the table of exit statuses at the end.
std::string Usage() {
    return "usage: mirevo-tool convert [--format png|bmp|ppm] IN OUT\n"
           "       mirevo-tool convert -o DIR [--format png|bmp|ppm] IN...\n"
           "       mirevo-tool info IN...\n"
           "       mirevo-tool render FILE -o OUT [--seconds S] [--fps N | --on-change]\n"
           "                   [--events FILE] [--seed N] [--screen WxH] [--window]\n"
           "       mirevo-tool check [--comments] FILE.bac|.bca|.pca|.bwa...\n"
           "       mirevo-tool --help | --version\n"
           "\n"
           "convert  writes each BMP or CS picture as the viewer shows it (24-bit RGB) as\n"
           "         PNG, 24-bit BMP or binary PPM, chosen by OUT's extension or --format\n"
           "         (PNG by default with -o, and for OUT \"-\", standard output); a PNG\n"
           "         keeps a CS placement point in oFFs. An OUT that is an input is refused.\n"
           "info     prints a line per file: format, CS method, width, height, bit count,\n"
           "         colour entries, placement X and Y, packed size.\n"
           "render   runs the program headless on a picture, play list or script on the\n"
           "         virtual clock and writes what the screen shows: numbered PNG frames\n"
           "         into the folder OUT, or one animated PNG when OUT ends in .png or\n"
           "         .apng, each frame as long as it was shown (--on-change, the default\n"
           "         there). Message boxes are answered from --events; one that nothing\n"
           "         answers ends the run with exit 1. The run ends at S seconds, when the\n"
           "         program ends, or when it waits for input once the events are played.\n"
           "check    reads scripts and play lists as the program does and prints\n"
           "         \"FILE:LINE: message\" for what it would fail on or pass over.\n"
           "         Exit 0 nothing found, 1 a fault found, 2 a file cannot be read.\n"
           "\n"
           "Options:\n" +
           win::command_line::Describe(kOptions) +
           "\n"
           "Options may stand anywhere; \"--\" ends them, before a file whose name starts\n"
           "with \"-\".\n"
           "A file the viewer refuses prints \"IN: message NN: TEXT\" on standard error.\n"
           "Exit status: 0 all done, 1 some files failed, 2 all failed or wrong arguments.\n";
}

// Adds the program's name and hands back the exit status, so a caller can report and leave in one
// return statement.
int WrongArguments(const std::string& reason) {
    return win::command_line::WrongArguments("mirevo-tool", reason);
}

}  // namespace tool

// Parses the whole line first, then answers --help and --version, and last takes the first operand
// as the command. The value the command returns becomes the exit status of the process.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<win::command_line::Parsed> parsed =
        win::command_line::Parse(tool::kOptions, args, &error);
    if (!parsed) return tool::WrongArguments(error);
    // Asked before a command is required, so "mirevo-tool --help" works alone and "convert --help"
    // prints the help without converting. With both switches given, help wins over the version.
    if (parsed->Has("help")) {
        std::fputs(tool::Usage().c_str(), stdout);
        return 0;
    }
    if (parsed->Has("version")) {
        std::puts("mirevo-tool 8.00");
        return 0;
    }
    // Guards front() below, which must not be called on an empty vector.
    if (parsed->operands.empty()) return tool::WrongArguments("no command given");
    // A copy, not a reference: the erase below moves the other operands down, and a reference
    // would then no longer name the command.
    const std::string command = parsed->operands.front();
    // Leaves just the command's own operands: "convert a.bmp b.png" hands on two, which RunConvert
    // counts as IN and OUT.
    parsed->operands.erase(parsed->operands.begin());
    // The bare word "help" acts like the switch; operands after it are ignored.
    if (command == "help") {
        std::fputs(tool::Usage().c_str(), stdout);
        return 0;
    }
    // Names are compared exactly, so "Convert" ends up as an unknown command.
    if (command == "convert") return tool::RunConvert(*parsed);
    if (command == "info") return tool::RunInfo(*parsed);
    if (command == "render") return tool::RunRender(*parsed);
    if (command == "check") return tool::RunCheck(*parsed);
    return tool::WrongArguments("unknown command " + command + " (convert, info, render or check)");
}
