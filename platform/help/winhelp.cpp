// WinHelp, and WINHELP.EXE as a stand-in task that opens the same viewer.
#include <cstdio>
#include <set>
#include <string>

#include "platform/help/viewer.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/tasks.h"
#include "win/windows.h"

namespace win::help {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view NextWord(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// The help file by its name; one that is there but not in this format (an old disc's
// compiled help under the bundled file's name) is passed over for the file of that
// name in the program's folder, and said once on standard error.
std::optional<HelpFile> LoadOrBundled(std::string_view name, std::string* full) {
    FileError error;
    std::optional<HelpFile> file = LoadHelpFile(name, full, &error);
    std::string folder = dos::ProgramDirectory();
    if (file || folder.empty() || full->empty()) return file;
    std::string_view base = name.substr(name.find_last_of("\\:/") + 1);
    std::string bundled_path;
    std::optional<HelpFile> bundled =
        LoadHelpFile(folder + std::string(base), &bundled_path, nullptr);
    if (!bundled || lstrcmpi(bundled_path.c_str(), full->c_str()) == 0) return file;
    static std::set<std::string> said;
    if (said.insert(*full).second) {
        std::string why = error.line ? "line " + std::to_string(error.line) + ": " : "";
        std::fprintf(stderr, "mirevo: %s is not a help file of this program (%s%s); %s is shown\n",
                     cp932::ToUtf8(*full).c_str(), why.c_str(), error.message.c_str(),
                     cp932::ToUtf8(bundled_path).c_str());
    }
    *full = bundled_path;
    return bundled;
}

// WINHELP.EXE [-k KEY] FILE: the key's topic (the search at the key when no topic has
// it), or the index, shown as WinExec's show command says. A file that cannot be read
// starts nothing ("file not found").
UINT StartViewer(const tasks::StartedTask& task, std::string_view arguments, UINT show) {
    std::string_view rest = arguments;
    std::string_view first = NextWord(rest);
    std::string key;
    bool by_key = first == "-k" || first == "-K";
    if (by_key) {
        key = std::string(NextWord(rest));
        first = NextWord(rest);
    }
    if (first.empty()) return 2;
    std::string full;
    std::optional<HelpFile> file = LoadOrBundled(first, &full);
    if (!file) return 2;
    int topic = by_key ? file->FindKeyword(key) : -1;
    Page page = !by_key ? Page::kIndex : topic >= 0 ? Page::kTopic : Page::kSearch;
    if (!ShowHelp(std::move(*file), full, page, topic, topic >= 0 ? std::string() : key, show))
        return 8;
    AdoptTask(task.task);
    return 0;
}

}  // namespace

void InstallHelpStandIn() {
    tasks::MapToStandIn("WINHELP.EXE", StartViewer);
}

}  // namespace win::help

using namespace win::help;

BOOL WinHelp(HWND, LPCSTR help_file, UINT command, DWORD data) {
    if (command == HELP_QUIT) {
        CloseViewer();
        return TRUE;
    }
    if (command != HELP_INDEX && command != HELP_CONTEXT && command != HELP_KEY &&
        command != HELP_PARTIALKEY) {
        return FALSE;
    }
    std::string full;
    std::optional<HelpFile> file = LoadOrBundled(help_file ? help_file : "", &full);
    if (!file) return FALSE;
    const char* key = LParamTo<const char>(static_cast<LPARAM>(data));
    switch (command) {
        case HELP_CONTEXT: {
            int topic = file->FindContext(data);
            if (topic < 0) return FALSE;
            return ShowHelp(std::move(*file), full, Page::kTopic, topic, {});
        }
        case HELP_KEY: {
            int topic = key ? file->FindKeyword(key) : -1;
            if (topic < 0) return FALSE;
            return ShowHelp(std::move(*file), full, Page::kTopic, topic, {});
        }
        case HELP_PARTIALKEY:
            return ShowHelp(std::move(*file), full, Page::kSearch, -1, key ? key : "");
        default:
            return ShowHelp(std::move(*file), full, Page::kIndex, -1, {});
    }
}
