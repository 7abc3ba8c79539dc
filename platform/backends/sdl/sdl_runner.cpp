// mirevo on the user's desktop: the options of a windowed run, then the program.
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

// What Parse gathers for RunSdl: the window's options, the session's, and the operands that go to
// the program.
struct RunOptions {
    Options window;
    headless::SessionStart session;
    std::string trace_file;
    std::vector<std::string> program_args;
    // The options again, as a restart passes them on.
    std::vector<std::string> kept;
};

// Each option is offered to the session's own parser first, and the names it answers with kOther
// are handled here. On false *o may be partly filled and must not be used.
bool Parse(const std::vector<std::string>& args, RunOptions* o, std::string* error) {
    std::optional<command_line::Parsed> parsed =
        headless::ParseProgramOptions(args, headless::kWindowRun, error);
    if (!parsed) return false;
    for (const command_line::Given& g : parsed->options) {
        const std::string name = g.option->name;
        const std::string& v = g.value;
        headless::SessionOption taken = headless::TakeSessionOption(name, v, &o->session, error);
        if (taken == headless::SessionOption::kMalformed) return false;
        // This skips the pushes at the end of the loop, so such an option does not get into kept
        // and is not handed on by a further restart.
        if (taken == headless::SessionOption::kRestarted) continue;
        if (taken == headless::SessionOption::kOther) {
            if (name == "screen") {
                if (!headless::ParseScreenSize(v, &o->window.screen_width,
                                               &o->window.screen_height)) {
                    *error =
                        "--screen takes WIDTHxHEIGHT (160x120 to 8192x8192), not \"" + v + "\"";
                    return false;
                }
            } else if (name == "scale") {
                char* end = nullptr;
                long n = std::strtol(v.c_str(), &end, 10);
                // An empty text would leave strtol at its end with 0, and "2x" leaves *end at the
                // x. A number too large for long comes back as the largest one and fails the upper
                // bound.
                if (v.empty() || *end || n < 1 || n > 16) {
                    *error = "--scale takes a whole number from 1 to 16, not \"" + v + "\"";
                    return false;
                }
                o->window.scale = static_cast<int>(n);
            } else if (name == "fullscreen") {
                o->window.fullscreen = true;
            } else if (name == "trace") {
                o->trace_file = v;
            }
        }
        // Only options that passed their checks get here. Name and value go in as two arguments,
        // so a scale of 2 is kept as "--scale", "2".
        o->kept.push_back("--" + name);
        if (g.option->value) o->kept.push_back(v);
    }
    o->program_args = std::move(parsed->operands);
    return true;
}

}  // namespace

int RunSdl(const std::vector<std::string>& args, headless::ProgramEntry entry) {
    RunOptions options;
    std::string error;
    if (!Parse(args, &options, &error)) return command_line::WrongArguments("mirevo", error);
    if (!headless::PrepareDrives(options.session)) return 2;
    std::FILE* trace_out = nullptr;
    // The trace is opened before the window, so a path that cannot be written ends the run with 2
    // and nothing has appeared on the screen.
    if (!options.trace_file.empty() && !(trace_out = std::fopen(options.trace_file.c_str(), "w"))) {
        std::fprintf(stderr, "mirevo: cannot write the trace %s\n", options.trace_file.c_str());
        return 2;
    }
    // Stays 1 when no display opens; otherwise the program's own code replaces it.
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
            // Line buffering hands each finished line to the system at once, so the trace can be
            // followed while the program runs.
            if (trace_out) std::setvbuf(trace_out, nullptr, _IOLBF, 0);
            int exec_observer = tasks::AddExecObserver([](std::string_view cmd, UINT show, UINT r) {
                user::NotifyProgramStarted(cmd, show, r);
            });
            // A program that never takes WM_QUIT is ended here, its trace complete.
            user::SetAbandonHandler([&] {
                // std::_Exit neither flushes stdio nor runs destructors, so the buffered output
                // has to be written out first.
                if (trace_out) std::fflush(trace_out);
                std::fflush(stdout);
                std::_Exit(0);
            });
            std::string command_line =
                headless::StartPrograms(options.session, options.program_args);
            // Clears a request made before the program's entry runs, so that the test after it
            // sees only one made during the run.
            session::RequestRestart(false);
            code = entry(tasks::ProgramInstance(), 0, command_line.c_str(), SW_SHOWNORMAL);
            if (session::RestartRequested()) {
                trace.Line("restart");
                tasks::RestartPrograms plan = tasks::ReadRestartPrograms();
                // With a program to start, the trace file is closed and the window destroyed
                // before the process starts again, because a successful ExecAgain does not come
                // back to do either. The lines after it run only when it failed.
                if (plan.program) {
                    if (trace_out) std::fclose(trace_out);
                    session.reset();
                    // The session starts again as a new process: a new window.
                    headless::ExecAgain(headless::RestartArguments(options.kept, plan));
                    std::fprintf(stderr, "mirevo: cannot start the session again\n");
                    return 1;
                }
                // A restart was asked for but names no program: the run ends here as a success,
                // whatever entry returned.
                code = 0;
            }
            trace.Line("exit " + std::to_string(code));
            // The handler holds this function's locals by reference, so it has to be taken away
            // before they go out of scope.
            user::SetAbandonHandler(nullptr);
            tasks::RemoveExecObserver(exec_observer);
        }
    }
    // Closed after the block, when the Trace that was given this file has been destroyed.
    if (trace_out) std::fclose(trace_out);
    return code;
}

int RunProgram(const std::vector<std::string>& args, headless::ProgramEntry entry) {
    std::string error;
    std::optional<command_line::Parsed> parsed =
        command_line::Parse(headless::ProgramOptions(), args, &error);
    // Options that do not parse go to RunSdl even with --headless among them; it parses them again
    // and reports the error.
    if (parsed && parsed->Has("headless")) return headless::RunHeadless(args, entry);
    return RunSdl(args, entry);
}

// For example "--scale 2 A B /show-min" becomes "--scale 2 A /show-min" and "--scale 2 B
// /show-min".
std::vector<std::vector<std::string>> OneRunPerFile(const std::vector<std::string>& args) {
    std::string error;
    std::optional<command_line::Parsed> parsed =
        command_line::Parse(headless::ProgramOptions(), args, &error);
    // Wrong options are told by the run; a headless run's trace and screenshot are one
    // file each: it stays one run.
    if (!parsed || parsed->Has("headless")) return {args};
    std::vector<std::string> options, files, switches;
    for (const command_line::Given& g : parsed->options) {
        options.push_back(std::string("--") + g.option->name);
        if (g.option->value) options.push_back(g.value);
    }
    for (const std::string& a : parsed->operands) {
        (headless::IsProgramSwitch(a) ? switches : files).push_back(a);
    }
    // Fewer than two files give the arguments back untouched, in their own order and spelling, not
    // put together again.
    if (files.size() < 2) return {args};
    std::vector<std::vector<std::string>> runs;
    for (const std::string& file : files) {
        std::vector<std::string> run = options;
        // Without the "--" a file name that begins with a dash would be read as an option when the
        // new run parses its arguments. The switches after it are then operands too, as they were
        // in this parse.
        if (!file.empty() && file[0] == '-') run.push_back("--");
        run.push_back(file);
        run.insert(run.end(), switches.begin(), switches.end());
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace win::sdl
