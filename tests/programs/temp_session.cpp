// The program itself in a session whose TEMP the test sets, as a user's AUTOEXEC.BAT did:
// "--temp=VALUE" among the arguments sets it, "--temp" alone leaves it unset; the other
// arguments go to the headless runner.
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/headless/runner.h"
#include "platform/kernel/drives.h"
#include "win/entry.h"
#include "win/windows.h"

namespace {

std::optional<std::string> temp = "C:\\WINDOWS\\TEMP";  // unset when nullopt

int TempMain(HINSTANCE instance, HINSTANCE previous, LPCSTR command_line, int show) {
    win::dos::SetSessionVariable("TEMP", temp ? temp->c_str() : nullptr);
    return MirevoMain(instance, previous, command_line, show);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--temp") {
            temp.reset();
        } else if (a.rfind("--temp=", 0) == 0) {
            temp = a.substr(7);
        } else {
            arguments.push_back(a);
        }
    }
    return win::headless::RunHeadless(arguments, TempMain);
}
