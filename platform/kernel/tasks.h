// Tasks of the layer: the program's own task, and the programs that WinExec may start,
// each through a mapping from its DOS program name to a host command or a stand-in.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

namespace win::tasks {

// The program's own task, instance and module (module name "MIREVO"); the program's
// entry gets this instance, and its resources belong to it.
HTASK ProgramTask();
HINSTANCE ProgramInstance();
HMODULE ProgramModule();
inline constexpr const char kProgramModuleName[] = "MIREVO";

// A host program started without a shell: argv[0] is looked up on the host's PATH.
// With pass_arguments the DOS command line's words after the program name follow
// argv (converted from code page 932 to UTF-8, not translated as paths).
// With translate_paths, those words that are DOS paths (a drive colon or a backslash in
// them) of a mounted drive are passed as the host paths they stand for.
struct HostCommand {
    std::vector<std::string> argv;
    bool pass_arguments = false;
    bool translate_paths = false;
};

// A stand-in of the layer (a companion tool, the help viewer) started in-process. It
// gets the new task's handles, the command line's arguments (code page 932) and the
// show command, and returns 0 when it has started or a WinExec error below 32. The
// task runs until the stand-in calls EndTask.
struct StartedTask {
    HTASK task;
    HINSTANCE instance;
};
using StandIn = std::function<UINT(const StartedTask& task, std::string_view arguments, UINT show)>;

// name is a DOS program file name ("BARNEX.EXE"; ".EXE" is assumed without an
// extension), matched without regard to case and whatever directory the command line
// gives. A later mapping of the same name replaces the earlier one.
void MapToHost(std::string_view name, HostCommand command);
void MapToStandIn(std::string_view name, StandIn stand_in);
void ClearMappings();

// The user's mappings: a text file of lines "NAME.EXE=HOST-PROGRAM [ARGUMENT...]" (the
// host side in UTF-8, words split at blanks, a word in double quotes may hold blanks;
// lines starting with ";" or "#" and a "[section]" line are skipped). Each maps the DOS
// program name to the host program, started without a shell with its own arguments and
// then the DOS command line's, DOS paths among them translated. A missing file maps
// nothing. The number of mappings read.
int ReadUserMappings(const std::string& file);

// What a restarted session starts: the words of WIN.INI's "load=" and "run=" lines
// ([windows]), each a program. A word naming this program (MIREVO.EXE) takes the words
// after it that name no program (.EXE, .COM, .BAT, .PIF, or no extension; switches
// starting with "/" or "-" are none) as its command line.
struct RestartPrograms {
    bool program = false;  // this program is started again
    std::string command_line;
    std::vector<std::string> others;  // the command lines of the other programs
};
RestartPrograms ReadRestartPrograms();

// Ends a task that a stand-in runs; the task leaves the list.
void EndTask(HTASK task);

// Called after each WinExec with its command line, show command and result.
using ExecObserver = std::function<void(std::string_view command_line, UINT show, UINT result)>;
int AddExecObserver(ExecObserver observer);
void RemoveExecObserver(int id);

// The key a command line's program is looked up by: its file name in upper case, with
// ".EXE" added when it has no extension; empty when the command line names none.
std::string ProgramKey(std::string_view command_line);

// Back to the start (tests): only the program's task, no mappings, no observers; host
// programs that are still running are killed.
void ResetTasks();

}  // namespace win::tasks
