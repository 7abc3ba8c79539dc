// The DOS services of the C run time: drives, current directories, making and removing
// folders, deleting and renaming, the directory search; the Windows directories.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/dos_directory.h"
#include "platform/kernel/dos_names.h"
#include "platform/kernel/dos_paths.h"
#include "platform/kernel/dos_state.h"
#include "platform/kernel/drives.h"
#include "win/dos.h"

namespace win::dos {

namespace {

// Paths hold at most 144 characters (the program's buffers are 145 bytes).
constexpr std::size_t kMaxPath = 144;

constexpr char kWindowsDirectory[] = "C:\\WINDOWS";
constexpr char kSystemDirectory[] = "C:\\WINDOWS\\SYSTEM";

// Returns the length without the final zero when the text fits, and otherwise the size needed with
// it, leaving the buffer untouched. For "C:\WINDOWS" (10 characters) a size of 11 copies and
// returns 10, while a size of 10 or a null buffer returns 11.
UINT CopyDirectory(const char* text, LPSTR buffer, UINT size) {
    UINT length = static_cast<UINT>(std::strlen(text));
    if (!buffer || size <= length) return static_cast<UINT>(length + 1);
    std::memcpy(buffer, text, length + 1);
    return length;
}

// Needs a full DOS path, since the first three characters ("C:\") are cut off unseen. Empty pieces
// are dropped, so a root gives an empty list, which _rmdir relies on to recognise it.
std::vector<std::string> NamesOf(const std::string& dos_path) {
    std::vector<std::string> names;
    for (std::string& name : SplitDosPath(std::string_view(dos_path).substr(3))) {
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

// A resolved existing path that may change; empty (and -1 for the caller) otherwise.
std::optional<ResolvedPath> Changeable(LPCSTR path) {
    if (!path) return std::nullopt;
    std::optional<ResolvedPath> resolved = ResolveDosFile(path, Resolve::kExisting);
    if (!resolved || resolved->read_only) return std::nullopt;
    return resolved;
}

struct FoundEntry {
    std::string name;
    unsigned char attrib;
    std::uint16_t time, date;
    LONG size;
};

// _dos_findfirst collects the whole result, so files made or removed while a program walks through
// it do not shift the position in next.
struct Search {
    std::vector<FoundEntry> entries;
    std::size_t next = 0;
};

// Unfinished searches, by the number kept in find_t::reserved; the oldest are dropped
// when a program leaves many searches unfinished.
struct SearchTable {
    std::map<std::uint32_t, Search> searches;
    std::uint32_t next_id = 1;
};
constexpr std::size_t kMaxSearches = 64;
constexpr char kSearchMark[] = "MvS";

SearchTable& Searches() {
    static SearchTable table;
    return table;
}

FoundEntry Found(const DosEntry& e, std::string name) {
    FoundEntry f{std::move(name), e.attrib, 0, 0, 0};
    ToDosDateTime(e.mtime, f.date, f.time);
    // A host file too large for the signed 32-bit size is shown as 2147483647 bytes instead of
    // wrapping to a wrong size.
    f.size = static_cast<LONG>(std::min<std::int64_t>(e.size, INT32_MAX));
    return f;
}

// The find_t carries only the mark in its first three reserved bytes and the id in the four after
// them; the entries stay in the table. The id is copied bytewise because offset 3 is not aligned,
// and the memset must come first or it would wipe both.
void Fill(find_t* found, const FoundEntry& e, std::uint32_t id) {
    std::memset(found, 0, sizeof *found);
    std::memcpy(found->reserved, kSearchMark, 3);
    std::memcpy(found->reserved + 3, &id, sizeof id);
    found->attrib = e.attrib;
    found->wr_time = e.time;
    found->wr_date = e.date;
    found->size = e.size;
    std::snprintf(found->name, sizeof found->name, "%s", e.name.c_str());
}

// Hands out one entry and drops the search as soon as its last entry is delivered, so a program
// that reads to the end leaves nothing in the table. The following call then finds no such id and
// gets kErrorNoMoreFiles.
UINT Next(find_t* found, std::uint32_t id) {
    auto it = Searches().searches.find(id);
    if (it == Searches().searches.end()) return kErrorNoMoreFiles;
    Search& s = it->second;
    if (s.next >= s.entries.size()) {
        Searches().searches.erase(it);
        return kErrorNoMoreFiles;
    }
    Fill(found, s.entries[s.next++], id);
    if (s.next >= s.entries.size()) Searches().searches.erase(it);
    return 0;
}

}  // namespace

void ResetSearches() {
    Searches() = SearchTable{};
}

}  // namespace win::dos

using namespace win::dos;

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    return CopyDirectory(kWindowsDirectory, buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
    return CopyDirectory(kSystemDirectory, buffer, size);
}

UINT GetDriveType(int drive) {
    const Drive* d = GetDrive(drive);
    if (!d) return 0;
    return d->read_only ? DRIVE_REMOTE : DRIVE_FIXED;
}

int getdisk() {
    return CurrentDrive();
}

// SetCurrentDrive ignores a letter that is not mounted, and the return value is 26 in either case,
// so a caller learns from getdisk whether the change took place.
int setdisk(int drive) {
    SetCurrentDrive(drive);
    return 26;
}

int getcurdir(int drive, LPSTR directory) {
    // Here 0 means the current drive and 1 means A:, unlike getdisk and setdisk, where 0 is A:.
    // The text gets no drive and no leading backslash: WINDOWS and SYSTEM give "WINDOWS\SYSTEM",
    // and a root gives an empty string.
    const Drive* d = GetDrive(drive == 0 ? CurrentDrive() : drive - 1);
    if (!d || !directory) return -1;
    std::string text;
    for (const std::string& name : d->directory) {
        if (!text.empty()) text += '\\';
        text += name;
    }
    std::snprintf(directory, MAXDIR, "%s", text.c_str());
    return 0;
}

int _chdir(LPCSTR path) {
    if (!path) return -1;
    std::optional<ResolvedPath> resolved = ResolveDosFile(path, Resolve::kExisting);
    if (!resolved || !resolved->directory || resolved->dos_path.size() > kMaxPath) return -1;
    // Sets the directory of the drive named in the path without making that drive current. The
    // names come from dos_path, in the spelling DOS gives them, which lets _rmdir compare them
    // exactly.
    GetDrive(resolved->drive)->directory = NamesOf(resolved->dos_path);
    return 0;
}

int _mkdir(LPCSTR path) {
    if (!path) return -1;
    std::optional<ResolvedPath> resolved = ResolveDosFile(path, Resolve::kCreate);
    if (!resolved || resolved->exists || resolved->read_only) return -1;
    return AtParent(*resolved, [](int dir, const char* name) { return mkdirat(dir, name, 0755); })
               ? 0
               : -1;
}

int _rmdir(LPCSTR path) {
    std::optional<ResolvedPath> resolved = Changeable(path);
    if (!resolved || !resolved->directory) return -1;
    std::vector<std::string> names = NamesOf(resolved->dos_path);
    // Neither a root nor a folder that is (or holds) a drive's current directory.
    if (names.empty()) return -1;
    const std::vector<std::string>& current = GetDrive(resolved->drive)->directory;
    // Refuses when names is a leading part of the current directory: with A\B current, removing A
    // or A\B fails, while A\B\C is longer and passes.
    if (current.size() >= names.size() && std::equal(names.begin(), names.end(), current.begin())) {
        return -1;
    }
    return AtParent(*resolved,
                    [](int dir, const char* name) { return unlinkat(dir, name, AT_REMOVEDIR); })
               ? 0
               : -1;
}

int _unlink(LPCSTR path) {
    std::optional<ResolvedPath> resolved = Changeable(path);
    if (!resolved || resolved->directory) return -1;
    std::optional<DosEntry> entry = StatEntry(resolved->host, false);
    if (!entry || (entry->attrib & (kAttrReadOnly | kAttrSystem))) return -1;
    return AtParent(*resolved, [](int dir, const char* name) { return unlinkat(dir, name, 0); })
               ? 0
               : -1;
}

int _rename(LPCSTR old_path, LPCSTR new_path) {
    std::optional<ResolvedPath> from = Changeable(old_path);
    if (!from || !new_path) return -1;
    std::optional<ResolvedPath> to = ResolveDosFile(new_path, Resolve::kCreate);
    // With both paths on one drive, the read-only check that Changeable made for the source covers
    // the target too. An existing target is refused, not replaced.
    if (!to || to->exists || to->drive != from->drive) return -1;
    // The inner AtParent turns success into 0, the value the outer one expects, so both folders
    // are open when renameat2 runs. RENAME_NOREPLACE makes the kernel refuse a target that
    // appeared after the check above.
    bool renamed = AtParent(*from, [&](int from_dir, const char* from_name) {
        return AtParent(*to,
                        [&](int to_dir, const char* to_name) {
                            return renameat2(from_dir, from_name, to_dir, to_name,
                                             RENAME_NOREPLACE);
                        })
                   ? 0
                   : -1;
    });
    return renamed ? 0 : -1;
}

UINT _dos_findfirst(LPCSTR path, UINT attributes, find_t* found) {
    if (!path || !found) return kErrorFileNotFound;
    std::optional<DosPathParts> parts = SplitFullDosPath(path);
    if (!parts || parts->names.empty()) return kErrorNoMoreFiles;
    std::string pattern = parts->names.back();
    parts->names.pop_back();
    std::string folder = std::string(1, static_cast<char>('A' + parts->drive)) + ":\\";
    for (std::size_t i = 0; i < parts->names.size(); ++i) {
        if (i) folder += '\\';
        folder += parts->names[i];
    }
    std::optional<ResolvedPath> dir = ResolveDosFile(folder, Resolve::kExisting);
    if (!dir || !dir->directory) return kErrorPathNotFound;
    const Drive* drive = GetDrive(dir->drive);

    // Hidden and system files and folders only when asked for; the rest always.
    unsigned char hidden = kAttrHidden | kAttrSystem | kAttrDirectory;
    // True unless the entry has a hidden, system or directory bit that the caller did not ask for.
    // With attributes 0 a plain or read-only file passes and a folder does not.
    auto wanted = [&](const DosEntry& e) { return (e.attrib & hidden & ~attributes) == 0; };
    Search search;
    if (HasWildcard(pattern)) {
        if (!parts->names.empty()) {
            std::string parent = dir->host.substr(0, dir->host.find_last_of('/'));
            std::optional<DosEntry> self = StatEntry(dir->host, drive->read_only);
            std::optional<DosEntry> up = StatEntry(parent.empty() ? "/" : parent, false);
            if (self && up) {
                // Both entries count as plain folders whatever their host attributes, so a hidden
                // folder still lists its own "." when only folders were asked for.
                up->attrib = self->attrib = kAttrDirectory;
                for (auto [entry, name] : {std::pair{&*self, "."}, std::pair{&*up, ".."}}) {
                    if (wanted(*entry) && MatchesWildcard(pattern, name)) {
                        search.entries.push_back(Found(*entry, name));
                    }
                }
            }
        }
        for (const DosEntry& e : ListDirectory(drive->root, dir->host, drive->read_only)) {
            if (wanted(e) && MatchesWildcard(pattern, e.dos_name)) {
                search.entries.push_back(Found(e, e.dos_name));
            }
        }
    } else if (std::optional<DosEntry> e =
                   FindEntry(drive->root, dir->host, pattern, drive->read_only)) {
        if (wanted(*e)) search.entries.push_back(Found(*e, e->dos_name));
    }
    if (search.entries.empty()) return kErrorNoMoreFiles;
    SearchTable& table = Searches();
    std::uint32_t id = table.next_id++;
    table.searches[id] = std::move(search);
    // The map is ordered by id and ids are handed out rising, so begin() is the oldest search and
    // the one just stored is kept for Next.
    if (table.searches.size() > kMaxSearches) table.searches.erase(table.searches.begin());
    return Next(found, id);
}

UINT _dos_findnext(find_t* found) {
    // A block without the mark was not filled by _dos_findfirst, so its bytes must not be read as
    // an id.
    if (!found || std::memcmp(found->reserved, kSearchMark, 3) != 0) return kErrorNoMoreFiles;
    std::uint32_t id;
    std::memcpy(&id, found->reserved + 3, sizeof id);
    return Next(found, id);
}
