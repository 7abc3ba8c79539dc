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
struct HostCommand {
    std::vector<std::string> argv;
    bool pass_arguments = false;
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
