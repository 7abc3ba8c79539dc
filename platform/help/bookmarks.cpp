/*
 * Reads and edits the named bookmarks in one INI file. Reading, setting and deleting parse the
 * file afresh, and a change is made in that copy, whose bytes then replace the file. No state is
 * held between calls, so a reader sees what the last successful write left.
 */
#include "platform/help/bookmarks.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/kernel/profile_text.h"
#include "platform/kernel/replace_file.h"
#include "platform/user/layer_texts.h"
#include "win/text.h"

namespace win::help {

namespace {

// The file name of a DOS path, upper case: the same file found by another path keeps its
// bookmarks.
std::string SectionOf(const std::string& help_path) {
    // AnsiNext steps by whole characters, because a code page 932 trail byte can have the value of
    // a backslash. "C:\HELP\APP.HLP" ends with start at 8 and gives "APP.HLP".
    std::size_t start = 0;
    for (const char* p = help_path.c_str(); *p; p = AnsiNext(p)) {
        if (*p == '\\' || *p == ':') start = static_cast<std::size_t>(p - help_path.c_str()) + 1;
    }
    std::string name = help_path.substr(start);
    AnsiUpper(name.data());
    return name;
}

// A file that cannot be opened yields an empty text, so the first bookmark needs no file
// beforehand.
profile::IniText ReadFile() {
    std::ifstream in(BookmarksFile(), std::ios::binary);
    return profile::IniText(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// Written whole or not at all (ReplaceHostFile), so a failed write loses nothing.
bool WriteFile(const profile::IniText& ini) {
    std::string folder = user::LayerConfigFolder();
    // Makes the parents first: "/a/b" makes "/a", then "/a/b". The results are ignored, since an
    // existing folder fails here too.
    for (std::size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') mkdir(folder.substr(0, i).c_str(), 0755);
    }
    return ReplaceHostFile(BookmarksFile(), ini.Bytes());
}

}  // namespace

std::string BookmarksFile() {
    return user::LayerConfigFolder() + "/bookmarks.ini";
}

std::vector<Bookmark> ReadBookmarks(const std::string& help_path) {
    profile::IniText ini = ReadFile();
    std::string section = SectionOf(help_path);
    std::vector<Bookmark> out;
    for (std::string_view key : ini.Keys(section)) {
        std::string_view topic = ini.Value(section, key).value_or("");
        if (!topic.empty()) out.push_back(Bookmark{std::string(key), std::string(topic)});
    }
    return out;
}

bool SetBookmark(const std::string& help_path, const Bookmark& bookmark) {
    profile::IniText ini = ReadFile();
    if (!ini.Set(SectionOf(help_path), bookmark.name, bookmark.topic)) return false;
    return WriteFile(ini);
}

bool DeleteBookmark(const std::string& help_path, const std::string& name) {
    profile::IniText ini = ReadFile();
    if (!ini.DeleteKey(SectionOf(help_path), name)) return false;
    return WriteFile(ini);
}

}  // namespace win::help
