#include "platform/kernel/tasks.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <variant>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_paths.h"
#include "platform/kernel/module_objects.h"
#include "win/profile.h"
#include "win/session.h"
#include "win/text.h"

extern char** environ;

namespace win {

HandleTable<ModuleObject>& ModuleObjects() {
    static HandleTable<ModuleObject> table(HandleKind::kModule);
    return table;
}

}  // namespace win

namespace win::tasks {

namespace {

// The pid decides how a task ends: Reap waits only on tasks with a non-zero pid, and EndTask drops
// only those with zero.
struct Task : ModuleObject {
    HTASK parent = 0;
    HINSTANCE instance = 0;
    HMODULE module = 0;
    std::string module_name;
    pid_t pid = 0;  // a host program's process; 0 for the program and stand-ins
};
struct Instance : ModuleObject {
    HTASK task = 0;
};
struct Module : ModuleObject {};

using Mapping = std::variant<HostCommand, StandIn>;

struct Tasks {
    // This runs while the static in State() is still being built, so neither it nor NewTask may
    // call State(); that is why the parent is passed in as an argument.
    Tasks() { program = NewTask(kProgramModuleName, 0, 0); }

    HTASK NewTask(std::string_view module_name, HTASK parent, pid_t pid) {
        auto& table = ModuleObjects();
        auto task = std::make_unique<Task>();
        // The raw pointer is kept because the unique_ptr is moved into the table, which owns the
        // object from then on.
        Task* t = task.get();
        t->parent = parent;
        t->pid = pid;
        // Fill copies the name without checking its length, so this cut is what bounds it.
        t->module_name = std::string(module_name.substr(0, MAX_MODULE_NAME));
        HTASK h = table.Add(std::move(task));
        if (h == 0) return 0;
        auto instance = std::make_unique<Instance>();
        instance->task = h;
        t->instance = table.Add(std::move(instance));
        t->module = table.Add(std::make_unique<Module>());
        // A task is listed only with all three handles. Drop copes with the partial case, as it
        // skips zero handles and finds nothing to erase from the order.
        if (t->instance == 0 || t->module == 0) {
            Drop(h);
            return 0;
        }
        order.push_back(h);
        return h;
    }

    void Drop(HTASK h) {
        auto& table = ModuleObjects();
        Task* t = ModuleObjectAs<Task>(h);
        if (!t) return;
        // The instance and module go first, because their handles are read from the task, which
        // the last Remove takes away.
        if (t->instance) table.Remove(t->instance);
        if (t->module) table.Remove(t->module);
        table.Remove(h);
        order.erase(std::remove(order.begin(), order.end(), h), order.end());
    }

    // Host programs that have ended leave the list.
    void Reap() {
        // Ended tasks are gathered first, since Drop erases from the order that the loop is
        // walking.
        std::vector<HTASK> ended;
        for (HTASK h : order) {
            Task* t = ModuleObjectAs<Task>(h);
            if (!t || t->pid == 0) continue;
            int status = 0;
            // WNOHANG makes waitpid return 0 at once for a process still running, which keeps its
            // task. ECHILD means there is no such child left to wait for, so that task has ended
            // too.
            pid_t r = waitpid(t->pid, &status, WNOHANG);
            if (r == t->pid || (r < 0 && errno == ECHILD)) ended.push_back(h);
        }
        for (HTASK h : ended) Drop(h);
    }

    HTASK program = 0;
    std::vector<HTASK> order;
    std::map<std::string, Mapping> mappings;
    std::vector<std::pair<int, ExecObserver>> observers;
    // Ids only count up, and ResetTasks does not restart them, so an old id cannot remove a later
    // observer.
    int next_observer = 1;
};

Tasks& State() {
    static Tasks state;
    return state;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The command line split into its first word and the rest (leading blanks skipped).
std::pair<std::string_view, std::string_view> SplitCommandLine(std::string_view line) {
    // For "  A.EXE  b c" start is 2, end is 7 and rest is 9, giving "A.EXE" and "b c". Both views
    // point into the caller's text, which must outlive them.
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    size_t end = start;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    size_t rest = end;
    while (rest < line.size() && IsBlank(line[rest])) ++rest;
    return {line.substr(start, end - start), line.substr(rest)};
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        auto [word, rest] = SplitCommandLine(text);
        // Text of nothing but blanks yields an empty word, which must not enter the list.
        if (word.empty()) break;
        words.emplace_back(word);
        text = rest;
    }
    return words;
}

// Turns an errno value into a WinExec error: 2 for a program not found, 5 for access denied, and 0
// for the rest. All are below 32, so callers see a failure.
UINT SpawnError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return 2;
        case EACCES:
        case EPERM:
            return 5;
        default:
            return 0;
    }
}

UINT StartHost(const HostCommand& command, std::string_view module, std::string_view arguments) {
    if (command.argv.empty()) return 2;
    std::vector<std::string> args = command.argv;
    if (command.pass_arguments) {
        for (const std::string& word : Words(arguments)) {
            // A word such as "/x" or "readme" has neither mark and is only converted to UTF-8. A
            // word that looks like a path but cannot be resolved falls back to the same
            // conversion.
            bool path = word.find(':') != std::string::npos || word.find('\\') != std::string::npos;
            std::optional<std::string> host;
            if (command.translate_paths && path)
                host = dos::ResolveDosPath(word, dos::Resolve::kCreate);
            args.push_back(host ? *host : cp932::ToUtf8(word));
        }
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // stay unchanged until the spawn. The closing null ends the list for posix_spawnp.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) return SpawnError(error);
    Tasks& s = State();
    HTASK task = s.NewTask(module, s.program, pid);
    if (task == 0) return 0;
    return ModuleObjectAs<Task>(task)->instance;
}

UINT StartStandIn(const StandIn& stand_in, std::string_view module, std::string_view arguments,
                  UINT show) {
    Tasks& s = State();
    HTASK task = s.NewTask(module, s.program, 0);
    if (task == 0) return 0;
    HINSTANCE instance = ModuleObjectAs<Task>(task)->instance;
    UINT error = stand_in(StartedTask{task, instance}, arguments, show);
    if (error != 0) {
        s.Drop(task);
        // A result of 32 or more would look like a started program to WinExec's caller, so 5 stays
        // 5 but 40 becomes 0.
        return error < 32 ? error : 0;
    }
    return instance;
}

UINT Exec(std::string_view line, UINT show) {
    std::string key = ProgramKey(line);
    auto& mappings = State().mappings;
    auto it = mappings.find(key);
    if (it == mappings.end()) return 2;
    // The module name is the key up to its first dot: "BARNEX.EXE" gives "BARNEX".
    std::string module = key.substr(0, key.find('.'));
    std::string_view arguments = SplitCommandLine(line).second;
    // A copy: a stand-in may change the mappings while it starts.
    Mapping mapping = it->second;
    if (auto* host = std::get_if<HostCommand>(&mapping)) return StartHost(*host, module, arguments);
    return StartStandIn(std::get<StandIn>(mapping), module, arguments, show);
}

void Fill(HTASK h, TASKENTRY& entry) {
    Tasks& s = State();
    const Task* t = ModuleObjectAs<Task>(h);
    // The caller's size is kept across the clearing, because TaskNext refuses an entry whose
    // dwSize has changed. The clearing also leaves hNext 0 for the last task.
    DWORD size = entry.dwSize;
    std::memset(&entry, 0, sizeof entry);
    entry.dwSize = size;
    entry.hTask = h;
    entry.hTaskParent = t->parent;
    entry.hInst = t->instance;
    entry.hModule = t->module;
    std::memcpy(entry.szModule, t->module_name.data(), t->module_name.size());
    auto it = std::find(s.order.begin(), s.order.end(), h);
    if (it != s.order.end() && it + 1 != s.order.end()) entry.hNext = *(it + 1);
}

}  // namespace

HTASK ProgramTask() {
    return State().program;
}

HINSTANCE ProgramInstance() {
    // The task is used without a null check because Reap, EndTask and ResetTasks all pass over the
    // program's own task.
    return ModuleObjectAs<Task>(State().program)->instance;
}

HMODULE ProgramModule() {
    return ModuleObjectAs<Task>(State().program)->module;
}

void MapToHost(std::string_view name, HostCommand command) {
    State().mappings[ProgramKey(name)] = std::move(command);
}

void MapToStandIn(std::string_view name, StandIn stand_in) {
    State().mappings[ProgramKey(name)] = std::move(stand_in);
}

int ReadUserMappings(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        // The file is read in binary mode, so the carriage return of a CR LF line end is still
        // there and would stick to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == ';' || line[start] == '#' ||
            line[start] == '[') {
            continue;
        }
        // The first "=" divides the line, so the host's arguments may hold more of them.
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string name = line.substr(start, equals - start);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        std::vector<std::string> argv;
        std::string_view rest = std::string_view(line).substr(equals + 1);
        while (!rest.empty()) {
            while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
            if (rest.empty()) break;
            std::string word;
            // A quoted word ends at the next quote, or at the line's end if there is none. Text
            // right after the closing quote starts a new word, so "a b"c gives two words, and an
            // empty pair of quotes gives an empty one.
            if (rest.front() == '"') {
                rest.remove_prefix(1);
                std::size_t close = rest.find('"');
                word = std::string(rest.substr(0, close));
                rest =
                    close == std::string_view::npos ? std::string_view{} : rest.substr(close + 1);
            } else {
                std::size_t end = 0;
                while (end < rest.size() && !IsBlank(rest[end])) ++end;
                word = std::string(rest.substr(0, end));
                rest.remove_prefix(end);
            }
            argv.push_back(word);
        }
        // "=prog" has no name and "X.EXE=" has no host program; neither is mapped or counted. A
        // name given twice counts twice, though the later line replaces the earlier.
        if (name.empty() || argv.empty()) continue;
        MapToHost(cp932::FromUtf8(name), HostCommand{argv, true, true});
        ++count;
    }
    return count;
}

namespace {

// A switch ("/show-min", "-k") is no program, nor is a document ("a.bac"); a name
// without an extension is a program, as Windows took it.
bool IsProgramWord(const std::string& word) {
    if (word.empty() || word[0] == '/' || word[0] == '-') return false;
    // ProgramKey adds ".EXE" to a bare name, so "BARNEX" passes the test below while "a.bac"
    // becomes "A.BAC" and fails. A word ending in a backslash has an empty key and fails too.
    std::string key = ProgramKey(word);
    std::size_t dot = key.rfind('.');
    std::string ext = dot == std::string::npos ? "" : key.substr(dot);
    return ext == ".EXE" || ext == ".COM" || ext == ".BAT" || ext == ".PIF";
}

}  // namespace

RestartPrograms ReadRestartPrograms() {
    RestartPrograms plan;
    std::vector<std::string> words;
    for (const char* key : {"load", "run"}) {
        char value[512];
        GetProfileString("windows", key, "", value, sizeof value);
        for (std::string& w : Words(value)) words.push_back(std::move(w));
    }
    // Points at the command line now being gathered, and words before the first program are
    // dropped while it is null. Thus "MIREVO a.bac /k BARNEX b.txt" gives the command line "a.bac
    // /k" and one other, "BARNEX b.txt".
    std::string* current = nullptr;
    for (const std::string& word : words) {
        if (IsProgramWord(word)) {
            // Only the first word naming this program sets the flag; a repeat goes to the others
            // as a separate start.
            if (ProgramKey(word) == std::string(kProgramModuleName) + ".EXE" && !plan.program) {
                plan.program = true;
                current = &plan.command_line;
            } else {
                plan.others.push_back(word);
                // Growing the vector may move its strings, so the pointer is taken anew after each
                // push_back.
                current = &plan.others.back();
            }
        } else if (current == &plan.command_line) {
            if (!current->empty()) *current += ' ';
            *current += word;
        } else if (current) {
            *current += ' ' + word;
        }
    }
    return plan;
}

void ClearMappings() {
    State().mappings.clear();
}

void EndTask(HTASK task) {
    Tasks& s = State();
    Task* t = ModuleObjectAs<Task>(task);
    // A host program's task is left to Reap, because dropping it here would lose the pid that
    // still has to be waited for.
    if (!t || task == s.program || t->pid != 0) return;
    s.Drop(task);
}

int AddExecObserver(ExecObserver observer) {
    Tasks& s = State();
    int id = s.next_observer++;
    s.observers.emplace_back(id, std::move(observer));
    return id;
}

void RemoveExecObserver(int id) {
    auto& observers = State().observers;
    std::erase_if(observers, [id](const auto& entry) { return entry.first == id; });
}

std::string ProgramKey(std::string_view command_line) {
    std::string word(SplitCommandLine(command_line).first);
    // The file name starts after the last backslash, slash or drive colon, found by
    // character so that a double-byte character's 0x5C is not taken for one.
    const char* name = word.c_str();
    for (const char* p = word.c_str(); *p; p = AnsiNext(p)) {
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    }
    std::string key = name;
    AnsiUpper(key.data());
    // Returned before the extension is added, so a blank line or "C:\" does not become ".EXE".
    // Otherwise "C:\TOOLS\barnex" ends up as "BARNEX.EXE".
    if (key.empty()) return key;
    if (key.find('.') == std::string::npos) key += ".EXE";
    return key;
}

void ResetTasks() {
    Tasks& s = State();
    // A copy, because Drop erases from the order during the loop.
    std::vector<HTASK> started(s.order.begin(), s.order.end());
    for (HTASK h : started) {
        if (h == s.program) continue;
        Task* t = ModuleObjectAs<Task>(h);
        // After a successful kill the blocking waitpid collects the process, so no zombie is left
        // behind.
        if (t && t->pid != 0 && kill(t->pid, SIGKILL) == 0) waitpid(t->pid, nullptr, 0);
        s.Drop(h);
    }
    s.mappings.clear();
    s.observers.clear();
}

}  // namespace win::tasks

using win::tasks::State;

UINT WinExec(LPCSTR command_line, UINT show) {
    std::string line = command_line ? command_line : "";
    UINT result = win::tasks::Exec(line, show);
    // A copy: an observer may remove itself.
    auto observers = State().observers;
    // Observers are told of failed starts as well. One that is removed during this round is still
    // called, as the loop runs over the copy.
    for (const auto& [id, observer] : observers) observer(line, show, result);
    return result;
}

BOOL TaskFirst(LPTASKENTRY entry) {
    // The caller must set dwSize before the call; an entry of another size is refused untouched.
    if (!entry || entry->dwSize != sizeof(TASKENTRY)) return FALSE;
    auto& s = State();
    s.Reap();
    if (s.order.empty()) return FALSE;
    win::tasks::Fill(s.order.front(), *entry);
    return TRUE;
}

BOOL TaskNext(LPTASKENTRY entry) {
    if (!entry || entry->dwSize != sizeof(TASKENTRY)) return FALSE;
    auto& s = State();
    s.Reap();
    // The walk is resumed from the handles in the entry, so nothing is stored between calls. With
    // tasks A, B, C and an entry for B, the end of B still leads to C through hNext; if C has
    // ended too, the walk stops.
    auto it = std::find(s.order.begin(), s.order.end(), entry->hTask);
    HTASK next = 0;
    if (it != s.order.end()) {
        if (it + 1 != s.order.end()) next = *(it + 1);
    } else if (std::find(s.order.begin(), s.order.end(), entry->hNext) != s.order.end()) {
        // The entry's task has ended since; the walk goes on where it pointed.
        next = entry->hNext;
    }
    if (next == 0) return FALSE;
    win::tasks::Fill(next, *entry);
    return TRUE;
}

BOOL IsTask(HTASK task) {
    auto& s = State();
    // Reaping first makes a host program that has just ended answer FALSE.
    s.Reap();
    return task != 0 && std::find(s.order.begin(), s.order.end(), task) != s.order.end() ? TRUE
                                                                                         : FALSE;
}
