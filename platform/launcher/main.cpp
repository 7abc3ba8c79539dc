// mirevo: the program on this machine. Parses the layer's options, picks a back end
// and hands the program's own command line to it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backends/headless/runner.h"
#include "platform/backends/sdl/sdl.h"
#include "platform/help/viewer.h"
#include "platform/kernel/drives.h"
#include "platform/launcher/program_folder.h"
#include "win/entry.h"

namespace {

// Each further file opens in a program of its own, as if the user had started it once
// per file. Started through a child that leaves at once, so that no window's end waits
// on this one's.
void StartOthers(const std::vector<std::vector<std::string>>& runs) {
    for (std::size_t r = 1; r < runs.size(); ++r) {
        std::vector<char*> argv{const_cast<char*>("mirevo")};
        for (const std::string& a : runs[r]) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_t child = fork();
        if (child == 0) {
            if (fork() == 0) {
                execv("/proc/self/exe", argv.data());
                std::perror("mirevo: cannot start another window");
            }
            _exit(0);
        }
        if (child > 0) waitpid(child, nullptr, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    win::help::InstallHelpStandIn();
    std::filesystem::path folder = win::launcher::ProgramFolder();
    if (!folder.empty()) win::dos::MountProgramDirectory(folder.string());
    std::string error;
    std::optional<win::command_line::Parsed> parsed =
        win::command_line::Parse(win::headless::ProgramOptions(), args, &error);
    if (!parsed) return win::command_line::WrongArguments("mirevo", error);
    if (parsed->Has("help")) {
        std::fputs(win::headless::ProgramUsage().c_str(), stdout);
        return 0;
    }
    if (parsed->Has("version")) {
        std::puts("mirevo 8.00");
        return 0;
    }
    std::vector<std::vector<std::string>> runs = win::sdl::OneRunPerFile(args);
    StartOthers(runs);
    return win::sdl::RunProgram(runs[0], MirevoMain);
}
