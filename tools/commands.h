// The commands of mirevo-tool, each given the arguments after its name; each returns
// the exit status.
#pragma once

#include <string>
#include <vector>

namespace tool {

int RunConvert(const std::vector<std::string>& args);
int RunInfo(const std::vector<std::string>& args);

// The usage text of all commands.
const char* Usage();
// A wrong command line: the reason and the usage on standard error; the exit status.
int WrongArguments(const std::string& reason);

}  // namespace tool
