// mirevo-tool check: scripts and play lists read as the program reads them, with a
// "FILE:LINE: message" line for what it would fail on or pass over.
#include "tools/commands.h"
#include "tools/tool_session.h"

namespace tool {

int RunCheck(const win::command_line::Parsed& args) {
    (void)args;
    return WrongArguments("check: not yet");
}

}  // namespace tool
