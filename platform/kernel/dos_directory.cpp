#include "platform/kernel/dos_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_names.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/replace_file.h"

namespace win::dos {

namespace {

std::string Join(const std::string& dir, std::string_view name) {
    std::string path = dir;
    if (path.empty() || path.back() != '/') path += '/';
    path.append(name);
    return path;
}

// A symlink counts only when it ends inside the mount (and at something that exists).
bool StaysInside(const std::string& root, const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISLNK(st.st_mode)) return true;
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return false;
    return IsInsideRoot(root, real);
}

// The entry of a listed name: its attributes and times, fresh from the host.
std::optional<DosEntry> Stat(const std::string& host_dir, const DosEntry& name, bool read_only) {
    std::optional<DosEntry> entry = StatEntry(Join(host_dir, name.host_name), read_only);
    if (!entry) return std::nullopt;
    entry->host_name = name.host_name;
    entry->forms = name.forms;
    entry->dos_name = name.dos_name;
    if (name.host_name.front() == '.') entry->attrib |= kAttrHidden;
    return entry;
}

// The same for a name about to be opened: a symlink is checked again, now.
std::optional<DosEntry> Describe(const std::string& root, const std::string& host_dir,
                                 const DosEntry& name, bool read_only) {
    if (!StaysInside(root, Join(host_dir, name.host_name))) return std::nullopt;
    return Stat(host_dir, name, read_only);
}

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<DosEntry> StatEntry(const std::string& host_path, bool read_only) {
    struct stat st;
    if (stat(host_path.c_str(), &st) != 0) return std::nullopt;
    DosEntry entry;
    if (S_ISDIR(st.st_mode)) {
        entry.attrib = kAttrDirectory;
    } else if (S_ISREG(st.st_mode)) {
        entry.attrib = kAttrArchive;
        entry.size = st.st_size;
    } else {
        // Devices, pipes and sockets are nothing a DOS program may open.
        entry.attrib = kAttrSystem;
    }
    // The file's own mode, not who asks: even for root a file without write bits is
    // read-only, as the attribute was on DOS.
    if (read_only || (st.st_mode & 0222) == 0) entry.attrib |= kAttrReadOnly;
    entry.mtime = st.st_mtime;
    return entry;
}

namespace {

// The names of one folder as DOS sees them, before any file is asked about.
struct Names {
    std::vector<DosEntry> entries;  // host_name, forms and dos_name only
    struct timespec mtime {};
    ino_t ino = 0;
    std::time_t listed_at = 0;
};

// Listings of folders that had not changed for a while, so that opening file after file
// of a big folder does not read the folder each time. A folder changed within the last
// seconds is read again every time: its time stamp might not move for the next change.
struct NameCache {
    std::map<std::string, Names> folders;
};
constexpr std::size_t kCachedFolders = 64;
constexpr std::time_t kSettled = 2;

NameCache& Cache() {
    static NameCache cache;
    return cache;
}

Names ReadNames(const std::string& root, const std::string& host_dir) {
    Names names;
    DIR* dir = opendir(host_dir.c_str());
    if (!dir) return names;
    std::vector<std::pair<std::string, unsigned char>> found;
    while (dirent* d = readdir(dir)) {
        std::string_view name = d->d_name;
        // A write's temporary file is nobody's file (a crash may have left it behind).
        if (name == "." || name == ".." || IsReplaceTemporary(name)) continue;
        found.emplace_back(name, d->d_type);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    for (auto& [name, type] : found) {
        if ((type == DT_LNK || type == DT_UNKNOWN) && !StaysInside(root, Join(host_dir, name))) {
            continue;
        }
        DosEntry e;
        e.forms = IsAscii(name) ? std::vector<std::string>{name} : DosFormsOfHostName(name);
        e.host_name = std::move(name);
        names.entries.push_back(std::move(e));
    }
    // 8.3 names first claim their spelling; the rest get aliases in host-name order.
    std::set<std::string> taken;
    std::vector<DosEntry*> need_alias;
    for (DosEntry& e : names.entries) {
        bool short_name = !e.forms.empty() && IsValidShortName(e.forms.front());
        std::string upper = short_name ? UpperDos(e.forms.front()) : std::string();
        if (short_name && taken.insert(upper).second) {
            e.dos_name = upper;
        } else {
            need_alias.push_back(&e);
        }
    }
    // Each stem and extension counts on from its last alias, so that a folder of many
    // similar names (IMG_2024...) costs one try per name, not one per earlier name.
    std::map<std::string, int> next_number;
    for (DosEntry* e : need_alias) {
        std::string stem, ext;
        AliasParts(e->host_name, stem, ext);
        int& n = next_number[stem + '.' + ext];
        for (;;) {
            std::string alias = MakeAlias(stem, ext, ++n);
            if (taken.insert(alias).second) {
                e->dos_name = alias;
                break;
            }
        }
    }
    return names;
}

const std::vector<DosEntry>& ListNames(const std::string& root, const std::string& host_dir) {
    static const std::vector<DosEntry> none;
    struct stat st;
    if (stat(host_dir.c_str(), &st) != 0) return none;
    std::time_t now = std::time(nullptr);
    NameCache& cache = Cache();
    // Which symlinks count depends on the mount, so the key holds the mount's root too.
    std::string key = root + '\0' + host_dir;
    auto it = cache.folders.find(key);
    if (it != cache.folders.end() && it->second.ino == st.st_ino &&
        it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
        it->second.mtime.tv_nsec == st.st_mtim.tv_nsec &&
        st.st_mtim.tv_sec + kSettled < it->second.listed_at) {
        return it->second.entries;
    }
    if (cache.folders.size() >= kCachedFolders) cache.folders.clear();
    Names& names = cache.folders[key];
    names = ReadNames(root, host_dir);
    names.mtime = st.st_mtim;
    names.ino = st.st_ino;
    names.listed_at = now;
    return names.entries;
}

}  // namespace

void ForgetFolderNames() {
    Cache() = NameCache{};
}

std::vector<DosEntry> ListDirectory(const std::string& root, const std::string& host_dir,
                                    bool read_only) {
    std::vector<DosEntry> entries;
    for (const DosEntry& name : ListNames(root, host_dir)) {
        if (std::optional<DosEntry> e = Stat(host_dir, name, read_only)) {
            entries.push_back(std::move(*e));
        }
    }
    return entries;
}

std::optional<DosEntry> FindEntry(const std::string& root, const std::string& host_dir,
                                  std::string_view dos_name, bool read_only) {
    // The spelling as written, in UTF-8 and as raw bytes, is found without a listing.
    std::vector<std::string> exact;
    std::string utf8 = cp932::ToUtf8(dos_name);
    if (cp932::IsValid(dos_name)) exact.push_back(utf8);
    if (utf8 != dos_name) exact.emplace_back(dos_name);
    for (const std::string& name : exact) {
        struct stat st;
        if (name.empty() || lstat(Join(host_dir, name).c_str(), &st) != 0) continue;
        // An upper-case ASCII 8.3 name is its own DOS name (it sorts first among the
        // names that differ from it in case only), so no listing is needed.
        bool plain = IsValidShortName(name) && UpperDos(name) == name && IsAscii(name);
        if (!plain) break;
        DosEntry known;
        known.host_name = known.dos_name = name;
        known.forms = {name};
        return Describe(root, host_dir, known, read_only);
    }
    const std::vector<DosEntry>& names = ListNames(root, host_dir);
    const DosEntry* match = nullptr;
    for (const std::string& name : exact) {
        for (const DosEntry& e : names) {
            if (!match && e.host_name == name) match = &e;
        }
    }
    // DOS names are upper case already; a spelling is folded only when its length fits.
    std::string wanted = UpperDos(dos_name);
    for (const DosEntry& e : names) {
        if (!match && e.dos_name == wanted) match = &e;
    }
    for (const DosEntry& e : names) {
        for (const std::string& form : e.forms) {
            if (!match && form.size() == wanted.size() && UpperDos(form) == wanted) match = &e;
        }
    }
    if (!match) return std::nullopt;
    return Describe(root, host_dir, *match, read_only);
}

void ToDosDateTime(std::time_t t, std::uint16_t& date, std::uint16_t& time) {
    std::tm tm{};
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
        date = (1 << 5) | 1;
        time = 0;
        return;
    }
    if (tm.tm_year > 80 + 127) {
        date = static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
        time = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
        return;
    }
    date =
        static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

std::optional<std::time_t> FromDosDateTime(std::uint16_t date, std::uint16_t time) {
    int day = date & 0x1F, month = (date >> 5) & 0x0F, year = 1980 + (date >> 9);
    int second = (time & 0x1F) * 2, minute = (time >> 5) & 0x3F, hour = time >> 11;
    if (day < 1 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // mktime rolls 31 February into March; DOS has no such date.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != day || tm.tm_mon != month - 1) {
        return std::nullopt;
    }
    return t;
}

}  // namespace win::dos
