// mirevo on the user's desktop: the options of a windowed run, then the program.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/backends/headless/trace.h"
#include "platform/backends/sdl/sdl.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/session_settings.h"
#include "platform/kernel/tasks.h"
#include "win/windows.h"

namespace win::sdl {

namespace {

struct RunOptions {
    Options window;
    std::vector<dos::MountSpec> mounts;
    std::string trace_file;
    std::vector<std::string> program_args;
    // The options again, as a restart passes them on; after a restart, the program's
    // DOS command line, the other programs to start and the disks in the drives.
    std::vector<std::string> kept;
    std::optional<std::string> dos_command_line;
    std::vector<std::string> start;
    std::vector<std::pair<char, int>> disks;
};

bool Parse(const std::vector<std::string>& args, RunOptions* o, std::string* error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--screen") {
            if (!value(&v)) return false;
            if (!headless::ParseScreenSize(v, &o->window.screen_width, &o->window.screen_height)) {
                *error = "--screen takes WIDTHxHEIGHT (160x120 to 8192x8192), not \"" + v + "\"";
                return false;
            }
        } else if (a == "--scale") {
            if (!value(&v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 1 || n > 16) {
                *error = "--scale takes a whole number from 1 to 16, not \"" + v + "\"";
                return false;
            }
            o->window.scale = static_cast<int>(n);
        } else if (a == "--fullscreen") {
            o->window.fullscreen = true;
        } else if (a == "--mount") {
            if (!value(&v)) return false;
            auto spec = dos::ParseMount(v);
            if (!spec) {
                *error = "--mount takes X:=DIR or X:=DIR:ro, not \"" + v + "\"";
                return false;
            }
            o->mounts.push_back(*spec);
        } else if (a == "--trace") {
            if (!value(&o->trace_file)) return false;
        } else if (a == "--dos-command-line") {
            if (!value(&v)) return false;
            o->dos_command_line = v;
            continue;
        } else if (a == "--start") {
            if (!value(&v)) return false;
            o->start.push_back(v);
            continue;
        } else if (a == "--disk") {
            if (!value(&v)) return false;
            char letter = 0;
            int disk = 0;
            if (std::sscanf(v.c_str(), "%c:%d", &letter, &disk) != 2 || disk < 1) {
                *error = "--disk takes X:N, not \"" + v + "\"";
                return false;
            }
            o->disks.emplace_back(letter, disk);
            continue;
        } else if (a.rfind("--", 0) == 0) {
            *error = "unknown option " + a;
            return false;
        } else {
            o->program_args.assign(args.begin() + static_cast<long>(i), args.end());
            break;
        }
        o->kept.push_back(a);
        if (!v.empty() || a == "--trace") o->kept.push_back(args[i]);
    }
    return true;
}

}  // namespace

const char* SdlUsage() {
    return "mirevo [--screen WxH] [--scale N] [--fullscreen] [--mount X:=DIR[,DIR...][:ro]]\n"
           "       [--disk X:N]\n"
           "       [--trace FILE] [file [/show-min] [/show-hide]]\n";
}

int RunSdl(const std::vector<std::string>& args, headless::ProgramEntry entry) {
    RunOptions options;
    std::string error;
    if (!Parse(args, &options, &error)) {
        std::fprintf(stderr, "mirevo: %s\n%s", error.c_str(), SdlUsage());
        return 2;
    }
    for (const dos::MountSpec& m : options.mounts) {
        if (!dos::Mount(m)) {
            std::fprintf(stderr, "mirevo: cannot mount %s as %c:\n", m.host_dir.c_str(), m.letter);
            return 2;
        }
    }
    for (const auto& [letter, disk] : options.disks) {
        if (!dos::ChangeDisk(letter, disk)) {
            std::fprintf(stderr, "mirevo: drive %c: has no disk %d\n", letter, disk);
            return 2;
        }
    }
    std::FILE* trace_out = nullptr;
    if (!options.trace_file.empty() && !(trace_out = std::fopen(options.trace_file.c_str(), "w"))) {
        std::fprintf(stderr, "mirevo: cannot write the trace %s\n", options.trace_file.c_str());
        return 2;
    }
    int code = 1;
    {
        std::unique_ptr<Session> session = Session::Open(options.window, &error);
        if (!session) {
            std::fprintf(stderr,
                         "mirevo: no display to open a window on (%s); run with --headless "
                         "to do without one\n",
                         error.c_str());
        } else {
            headless::Trace trace(trace_out, session->SessionClock());
            if (trace_out) std::setvbuf(trace_out, nullptr, _IOLBF, 0);
            int exec_observer = tasks::AddExecObserver([](std::string_view cmd, UINT show, UINT r) {
                user::NotifyProgramStarted(cmd, show, r);
            });
            // A program that never takes WM_QUIT is ended here, its trace complete.
            user::SetAbandonHandler([&] {
                if (trace_out) std::fflush(trace_out);
                std::fflush(stdout);
                std::_Exit(0);
            });
            std::string command_line = options.dos_command_line
                                           ? *options.dos_command_line
                                           : headless::ProgramCommandLine(options.program_args);
            for (const std::string& other : options.start) WinExec(other.c_str(), SW_SHOWNORMAL);
            session::RequestRestart(false);
            code = entry(tasks::ProgramInstance(), 0, command_line.c_str(), SW_SHOWNORMAL);
            if (session::RestartRequested()) {
                trace.Line("restart");
                tasks::RestartPrograms plan = tasks::ReadRestartPrograms();
                if (plan.program) {
                    if (trace_out) std::fclose(trace_out);
                    session.reset();
                    // The session starts again as a new process: a new window.
                    std::vector<std::string> again{"mirevo"};
                    again.insert(again.end(), options.kept.begin(), options.kept.end());
                    again.push_back("--dos-command-line");
                    again.push_back(plan.command_line);
                    for (const std::string& other : plan.others) {
                        again.push_back("--start");
                        again.push_back(other);
                    }
                    for (const std::string& disk : dos::DiskOptions()) {
                        again.push_back("--disk");
                        again.push_back(disk);
                    }
                    std::vector<char*> argv;
                    for (std::string& a : again) argv.push_back(a.data());
                    argv.push_back(nullptr);
                    execv("/proc/self/exe", argv.data());
                    std::fprintf(stderr, "mirevo: cannot start the session again\n");
                    return 1;
                }
                code = 0;
            }
            trace.Line("exit " + std::to_string(code));
            user::SetAbandonHandler(nullptr);
            tasks::RemoveExecObserver(exec_observer);
        }
    }
    if (trace_out) std::fclose(trace_out);
    return code;
}

namespace {

// Where the layer's options end and the program's own arguments begin.
std::size_t ProgramArgumentsStart(const std::vector<std::string>& args) {
    static const char* const kWithValue[] = {
        "--screen", "--scale", "--seed",  "--mount",     "--events",          "--screenshot",
        "--trace",  "--disk",  "--start", "--resume-at", "--dos-command-line"};
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) break;
        for (const char* w : kWithValue) {
            if (a == w) ++i;
        }
    }
    return std::min(i, args.size());
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, headless::ProgramEntry entry) {
    std::size_t start = ProgramArgumentsStart(args);
    for (std::size_t i = 0; i < start; ++i) {
        if (args[i] == "--headless") return headless::RunHeadless(args, entry);
    }
    return RunSdl(args, entry);
}

std::vector<std::vector<std::string>> OneRunPerFile(const std::vector<std::string>& args) {
    std::size_t start = ProgramArgumentsStart(args);
    // A headless run's trace and screenshot are one file each: it stays one run.
    for (std::size_t i = 0; i < start; ++i) {
        if (args[i] == "--headless") return {args};
    }
    std::vector<std::string> files, switches;
    for (std::size_t i = start; i < args.size(); ++i) {
        (headless::IsProgramSwitch(args[i]) ? switches : files).push_back(args[i]);
    }
    if (files.size() < 2) return {args};
    std::vector<std::vector<std::string>> runs;
    for (const std::string& file : files) {
        std::vector<std::string> run(args.begin(), args.begin() + static_cast<long>(start));
        run.push_back(file);
        run.insert(run.end(), switches.begin(), switches.end());
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace win::sdl
