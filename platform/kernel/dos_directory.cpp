#include "platform/kernel/dos_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_names.h"
#include "platform/kernel/drives.h"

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

std::optional<DosEntry> Describe(const std::string& root, const std::string& host_dir,
                                 std::string_view host_name, bool read_only) {
    std::string path = Join(host_dir, host_name);
    if (!StaysInside(root, path)) return std::nullopt;
    std::optional<DosEntry> entry = StatEntry(path, read_only);
    if (!entry) return std::nullopt;
    entry->host_name = host_name;
    entry->forms = DosFormsOfHostName(host_name);
    if (host_name.front() == '.') entry->attrib |= kAttrHidden;
    return entry;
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

std::vector<DosEntry> ListDirectory(const std::string& root, const std::string& host_dir,
                                    bool read_only) {
    std::vector<DosEntry> entries;
    DIR* dir = opendir(host_dir.c_str());
    if (!dir) return entries;
    std::vector<std::string> names;
    while (dirent* d = readdir(dir)) {
        std::string_view name = d->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (std::optional<DosEntry> e = Describe(root, host_dir, name, read_only)) {
            entries.push_back(std::move(*e));
        }
    }
    // 8.3 names first claim their spelling; the rest get aliases in host-name order.
    std::set<std::string> taken;
    std::vector<DosEntry*> need_alias;
    for (DosEntry& e : entries) {
        bool short_name = !e.forms.empty() && IsValidShortName(e.forms.front());
        std::string upper = short_name ? UpperDos(e.forms.front()) : std::string();
        if (short_name && taken.insert(upper).second) {
            e.dos_name = upper;
        } else {
            need_alias.push_back(&e);
        }
    }
    for (DosEntry* e : need_alias) {
        std::string stem, ext;
        AliasParts(e->host_name, stem, ext);
        for (int n = 1;; ++n) {
            std::string alias = MakeAlias(stem, ext, n);
            if (taken.insert(alias).second) {
                e->dos_name = alias;
                break;
            }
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
        bool plain = IsValidShortName(name) && UpperDos(name) == name &&
                     std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!plain) break;
        std::optional<DosEntry> e = Describe(root, host_dir, name, read_only);
        if (e) e->dos_name = name;
        return e;
    }
    std::vector<DosEntry> entries = ListDirectory(root, host_dir, read_only);
    for (const std::string& name : exact) {
        for (DosEntry& e : entries) {
            if (e.host_name == name) return std::move(e);
        }
    }
    for (DosEntry& e : entries) {
        if (EqualDosNames(e.dos_name, dos_name)) return std::move(e);
    }
    for (DosEntry& e : entries) {
        for (const std::string& form : e.forms) {
            if (EqualDosNames(form, dos_name)) return std::move(e);
        }
    }
    return std::nullopt;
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
