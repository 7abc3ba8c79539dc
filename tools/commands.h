// The commands of mirevo-tool, each given the options and the operands after its name;
// each returns the exit status.
#pragma once

#include <string>

#include "platform/backends/headless/command_line.h"

namespace tool {

int RunConvert(const win::command_line::Parsed& args);
int RunInfo(const win::command_line::Parsed& args);
int RunRender(const win::command_line::Parsed& args);
int RunCheck(const win::command_line::Parsed& args);

// The usage text of all commands.
std::string Usage();
// A wrong command line: the reason and a pointer to --help, in one line on standard
// error; the exit status.
int WrongArguments(const std::string& reason);

}  // namespace tool
