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
#include "win/entry.h"

#ifndef MIREVO_DATA_RELATIVE
#define MIREVO_DATA_RELATIVE "../share/mirevo"
#endif

namespace {

// The program's folder, Z:, where the help file and the samples lie: the installed data
// folder beside the program's bin folder, or else the folder of the program itself (a
// build, or a copy kept together as on the old system).
std::filesystem::path ProgramFolder() {
    std::error_code error;
    std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return {};
    std::filesystem::path data = self.parent_path() / MIREVO_DATA_RELATIVE;
    if (std::filesystem::is_directory(data, error)) return data;
    return self.parent_path();
}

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
    std::filesystem::path folder = ProgramFolder();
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
