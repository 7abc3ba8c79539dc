// The headless runner: mirevo --headless [--screen WxH] [--seed N] [--mount X:=DIR]
// [--events FILE] [--trace FILE] [--screenshot FILE] [file [/show-min] [/show-hide]]
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/headless/command_line.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/tasks.h"
#include "win/types.h"

namespace win::headless {

using ProgramEntry = int (*)(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show);

class Session;

// What watches a headless run from outside (mirevo-tool render): it sees the program each
// time it waits with its work done, and says what happens once the events are played.
class RunWatcher {
  public:
    virtual ~RunWatcher() = default;
    // The program waits for input with everything drawn; the clock has not moved on yet.
    virtual void Idle(Session& session) = 0;
    // Every event has been played and the program waits: true after giving it more time
    // (Session::Wait), false to end the run.
    virtual bool AfterEvents(Session& session) = 0;
    // The run is over (also when the program had to be abandoned); the exit status that
    // the runner would give, whether an event failed, and the status to give.
    virtual int Ended(int status, bool event_failed) = 0;
};

// Runs the program headless with the options (argv without the program's name; the
// options of ProgramOptions() that apply headless, --headless among them; --help and
// --version are the launcher's to answer). Returns the program's exit code when it ended, 0
// when the events ended first, 2 for bad options or a bad events file, 1 for a failed
// event (an answer with no box up, a screenshot that cannot be written).
int RunHeadless(const std::vector<std::string>& args, ProgramEntry entry,
                RunWatcher* watcher = nullptr);

// "WIDTHxHEIGHT" of --screen, 160x120 to 8192x8192; false when malformed.
bool ParseScreenSize(const std::string& text, int* width, int* height);
// The program's command line from the arguments after the options: the file as a DOS
// path, then its switches, in code page 932.
std::string ProgramCommandLine(const std::vector<std::string>& args);
// "X:N" of --disk: the drive letter (upper case) and the disk's number; empty when
// malformed.
std::optional<std::pair<char, int>> ParseDisk(const std::string& text);
// What both runners start a session with besides the screen: the folders as drives, the
// disks in them and, after a restart, the program's DOS command line and the other
// programs to start.
struct SessionStart {
    std::vector<dos::MountSpec> mounts;
    std::vector<std::pair<char, int>> disks;
    std::optional<std::string> dos_command_line;
    std::vector<std::string> start;
};
enum class SessionOption {
    kOther,      // not one of --mount, --disk, --dos-command-line, --start
    kTaken,      // --mount: taken, and passed on again at a restart
    kRestarted,  // taken; a restart gives it anew (RestartArguments)
    kMalformed,  // *error says why
};
SessionOption TakeSessionOption(const std::string& name, const std::string& value,
                                SessionStart* start, std::string* error);
// Mounts the folders and puts the disks in; false, having said why on stderr, when one
// cannot be.
bool PrepareDrives(const SessionStart& start);
// Starts the other programs and gives the program's command line: the DOS one a restart
// passed, or the one made of the arguments after the options.
std::string StartPrograms(const SessionStart& start, const std::vector<std::string>& args);
// What a restarted session is started with: the kept options, then the program's DOS
// command line and the other programs that WIN.INI names, and the disks in the drives.
std::vector<std::string> RestartArguments(const std::vector<std::string>& kept,
                                          const tasks::RestartPrograms& plan);
// Starts this program again in place of this process with the arguments; returns only
// when it cannot.
void ExecAgain(const std::vector<std::string>& args);

// One of the program's own switches, "/show-min" or "/show-hide" (in any case).
bool IsProgramSwitch(const std::string& arg);

// The options of mirevo, for a run in a window, headless, or both.
inline constexpr unsigned kWindowRun = 1, kHeadlessRun = 2;
std::span<const command_line::Option> ProgramOptions();
// mirevo's options parsed (command_line::Parse); an option that does not apply to the
// run is an error too.
std::optional<command_line::Parsed> ParseProgramOptions(const std::vector<std::string>& args,
                                                        unsigned run, std::string* error);
// mirevo --help: what the program does, a line for every option, the keys.
std::string ProgramUsage();

}  // namespace win::headless
