// The session's environment: the variables a DOS session of the time carried.
#include <string>
#include <vector>

#include "platform/kernel/dos_names.h"
#include "platform/kernel/dos_state.h"
#include "platform/kernel/drives.h"
#include "win/dos.h"

namespace win::dos {

namespace {

struct Environment {
    std::vector<std::string> variables;  // "NAME=VALUE"
    std::string block;                   // the same, each ended by a zero, then one more
};

Environment& Env() {
    static Environment env;
    return env;
}

void Rebuild() {
    Environment& env = Env();
    env.block.clear();
    for (const std::string& v : env.variables) env.block += v + '\0';
    env.block += '\0';
}

// The index of NAME=, compared without regard to case as the run time did; -1 if none.
int Find(std::string_view name) {
    const std::vector<std::string>& vars = Env().variables;
    for (std::size_t i = 0; i < vars.size(); ++i) {
        std::size_t eq = vars[i].find('=');
        if (EqualDosNames(std::string_view(vars[i]).substr(0, eq), name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

void StartEnvironment() {
    Env().variables = {"PATH=C:\\WINDOWS;C:\\WINDOWS\\SYSTEM", "TEMP=C:\\WINDOWS\\TEMP",
                       "windir=C:\\WINDOWS"};
    Rebuild();
}

void ResetEnvironment() {
    Env() = Environment{};
}

void SetSessionVariable(std::string_view name, const char* value) {
    CurrentDrive();  // sets the session up first, so that this change is kept
    if (name.empty() || name.find('=') != std::string_view::npos) return;
    int i = Find(name);
    std::vector<std::string>& vars = Env().variables;
    if (i >= 0) vars.erase(vars.begin() + i);
    if (value) vars.push_back(std::string(name) + "=" + value);
    Rebuild();
}

}  // namespace win::dos

LPSTR GetDOSEnvironment() {
    win::dos::CurrentDrive();
    return win::dos::Env().block.data();
}

LPCSTR crt::getenv(LPCSTR name) {
    win::dos::CurrentDrive();
    if (!name) return nullptr;
    int i = win::dos::Find(name);
    if (i < 0) return nullptr;
    const std::string& v = win::dos::Env().variables[i];
    // Points into the block, which lives until the environment changes.
    std::size_t offset = 0;
    for (int k = 0; k < i; ++k) offset += win::dos::Env().variables[k].size() + 1;
    return win::dos::Env().block.data() + offset + v.find('=') + 1;
}
