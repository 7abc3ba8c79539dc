/*
 * Reads and writes INI files for the profile API through one replaceable ProfileService. A call
 * turns the file name into a DOS path, resolves that to a host path and gets the parsed text from
 * Load, which compares the cached copy with the file on disk. Reads copy their answer into the
 * caller's buffer; writes change a copy of the text in Edit and replace the file as a whole, so a
 * refused edit leaves both file and cache as they were. The resolver keeps a cache of its own, for
 * paths found before.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/kernel/dos_directory.h"
#include "platform/kernel/dos_paths.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/file_descriptor.h"
#include "platform/kernel/profile_service.h"
#include "platform/kernel/replace_file.h"
#include "platform/kernel/text_compare.h"
#include "win/dos.h"
#include "win/profile.h"
#include "win/text.h"

namespace win::profile {

namespace {

// Larger files are taken for something other than an INI file and left alone: not
// read, and not written (nor made that large by a write), which the caller is told.
constexpr long long kLargestFile = 4 << 20;
// Parsed files kept at once; more start the cache afresh.
constexpr size_t kCachedFiles = 64;
// A file changed less than this long before it was read may change again within the
// same tick of the file system's clock without its time or size showing it.
constexpr long long kRacyNs = 2'000'000'000LL;

long long Nanoseconds(const struct timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

long long Now() {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
}

// Copies text into out, cut to limit bytes after its last whole character.
int CopyCut(std::string_view text, char* out, int limit) {
    // Steps by character so that a two-byte one is not split at the cut. No terminator is written;
    // the callers add it.
    size_t n = 0;
    while (n < text.size()) {
        size_t step = text::CharSize(text, n);
        if (n + step > static_cast<size_t>(limit)) break;
        n += step;
    }
    std::memcpy(out, text.data(), n);
    return static_cast<int>(n);
}

// Needs a size of at least 1. With size 4, "abcdef" becomes "abc" and the result is 3.
int CopyValue(std::string_view value, char* out, int size) {
    int n = CopyCut(value, out, size - 1);
    out[n] = 0;
    return n;
}

// Writes the names one after another, each with its zero, and a second zero after the last. For
// "ab" and "cd" in 6 bytes, "ab" and its zero take 3; "cd" would need 7 in all, so it is cut to
// "c", the last two bytes are zeroed and the result is 4, which is size - 2.
int CopyList(const std::vector<std::string_view>& names, char* out, int size) {
    if (size < 2) {
        out[0] = 0;
        return 0;
    }
    int at = 0;
    for (std::string_view name : names) {
        // Room for the name, its zero and the list's final zero.
        if (at + static_cast<int>(name.size()) + 2 > size) {
            // The previous name may have filled the buffer up to its last byte.
            int room = size - 2 - at;
            int n = room > 0 ? CopyCut(name, out + at, room) : 0;
            std::memset(out + at + n, 0, static_cast<size_t>(size - at - n));
            return size - 2;
        }
        std::memcpy(out + at, name.data(), name.size());
        at += static_cast<int>(name.size());
        out[at++] = 0;
    }
    out[at] = 0;
    // An empty list is a lone zero; at counts the names' terminators but not the last.
    if (at == 0) out[1] = 0;
    return at;
}

// Stepping by character matters because the second byte of a two-byte character can have the value
// of a backslash.
bool IsBareName(std::string_view file) {
    for (size_t i = 0; i < file.size();) {
        size_t step = text::CharSize(file, i);
        if (step == 1 && (file[i] == '\\' || file[i] == '/' || file[i] == ':')) return false;
        i += step;
    }
    return true;
}

ProfileService::FileState StateOf(const struct stat& st) {
    ProfileService::FileState state;
    state.exists = true;
    state.device = st.st_dev;
    state.inode = st.st_ino;
    state.size = static_cast<unsigned long long>(st.st_size);
    state.mtime_ns = Nanoseconds(st.st_mtim);
    state.ctime_ns = Nanoseconds(st.st_ctim);
    return state;
}

// The whole file; empty when it cannot be read or is too large.
std::optional<std::string> ReadFile(const std::string& path, ProfileService::FileState& state) {
    // The state is taken from the open descriptor, so it describes the very file that is read even
    // if the path is replaced meanwhile.
    Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size > kLargestFile) {
        return std::nullopt;
    }
    state = StateOf(st);
    std::string bytes(static_cast<size_t>(st.st_size), 0);
    size_t got = 0;
    for (;;) {
        // A full buffer grows before the next read, since a read of 0 bytes would look like the
        // end of the file. A 10-byte file is read in one go, then a read into the added room
        // returns 0 and the string is cut back to 10.
        if (got == bytes.size()) bytes.resize(got + 4096);
        ssize_t n = read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<size_t>(n);
        // Checked again here because the file may have grown since fstat.
        if (got > static_cast<size_t>(kLargestFile)) return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

// Hands out the pointer itself, so that SetFileAccess can put another service in its place.
// References from Profiles() do not outlive that exchange.
std::unique_ptr<ProfileService>& Instance() {
    static std::unique_ptr<ProfileService> service =
        std::make_unique<ProfileService>(DosFileAccess());
    return service;
}

}  // namespace

bool ReplaceFile(const std::string& host_path, std::string_view bytes) {
    return ReplaceHostFile(host_path, bytes);
}

namespace {

// Finding a name without regard to case reads every folder on the way, which would
// cost a look-up many times its own work; a file found once is taken again while its
// drive is mounted as it was and the way to the file is unchanged.
class DosResolver {
  public:
    // Only existing files are remembered, under their full DOS path. One that does not exist yet
    // is resolved anew at each call, and a directory has no answer.
    std::optional<std::string> operator()(std::string_view dos_path) {
        auto full = dos::FullDosPath(dos_path);
        if (!full) return std::nullopt;
        auto it = known_.find(*full);
        if (it != known_.end() && StillThere(it->second)) return it->second.host;
        auto resolved = dos::ResolveDosFile(dos_path, dos::Resolve::kCreate);
        if (!resolved || resolved->directory) return std::nullopt;
        if (resolved->exists) {
            if (known_.size() >= kCachedFiles) known_.clear();
            const dos::Drive* drive = dos::GetDrive(resolved->drive);
            known_[*full] = Known{resolved->host, resolved->drive, drive ? drive->root : ""};
        } else {
            known_.erase(*full);
        }
        return resolved->host;
    }

  private:
    struct Known {
        std::string host;
        int drive;
        std::string root;
    };

    // Every name below the drive's root is still there and none is a symbolic link (a
    // link is left to ResolveDosFile, which knows where links may lead).
    static bool StillThere(const Known& known) {
        const dos::Drive* drive = dos::GetDrive(known.drive);
        if (drive == nullptr || drive->root != known.root) return false;
        const std::string& host = known.host;
        if (!dos::IsInsideRoot(known.root, host) || host.size() <= known.root.size()) return false;
        // Looks at each name on the way in turn: with root "/d" and host "/d/a/b.ini" it checks
        // "/d/a" and then "/d/a/b.ini". The root itself is not checked.
        for (size_t at = known.root.size() + 1; at <= host.size(); ++at) {
            if (at != host.size() && host[at] != '/') continue;
            struct stat st;
            if (lstat(host.substr(0, at).c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
        }
        return true;
    }

    std::unordered_map<std::string, Known> known_;
};

}  // namespace

FileAccess DosFileAccess() {
    FileAccess access;
    // The shared pointer lets copies of this function use one set of known paths; std::function
    // also needs what it holds to be copyable.
    access.resolve = [resolver = std::make_shared<DosResolver>()](std::string_view dos_path) {
        return (*resolver)(dos_path);
    };
    access.writable = [](std::string_view dos_path, const std::string& host_path) {
        if (dos::IsReadOnlyDosPath(dos_path)) return false;
        auto entry = dos::StatEntry(host_path, false);
        // A file with no entry yet counts as writable, so that a write can create it.
        return !entry || (entry->attrib & dos::kAttrReadOnly) == 0;
    };
    // The temporary file is made in the folder that was checked to be inside the drive.
    access.replace = [](std::string_view dos_path, const std::string& host_path,
                        std::string_view bytes) {
        // The path is resolved again just before writing, and the write is refused if it now leads
        // to another host file than the one that was read and edited.
        auto resolved = dos::ResolveDosFile(dos_path, dos::Resolve::kCreate);
        if (!resolved || resolved->directory || resolved->host != host_path) return false;
        return dos::AtParent(*resolved, [&](int dir, const char* name) {
            return ReplaceFileAt(dir, name, bytes) ? 0 : -1;
        });
    };
    access.windows_directory = [] {
        char directory[145];
        UINT n = GetWindowsDirectory(directory, sizeof directory);
        // A result as large as the buffer means that the directory did not fit; an empty string is
        // returned then.
        return n < sizeof directory ? std::string(directory, n) : std::string();
    };
    return access;
}

ProfileService& Profiles() {
    return *Instance();
}

void SetFileAccess(FileAccess access) {
    Instance() = std::make_unique<ProfileService>(std::move(access));
}

// A bare "APP.INI" with the directory "C:\WINDOWS" becomes "C:\WINDOWS\APP.INI"; a name with a
// separator or a colon is used as it stands. A null or empty name has no path.
std::optional<std::string> ProfileService::DosPath(LPCSTR file) const {
    if (file == nullptr || *file == 0) return std::nullopt;
    std::string_view name(file);
    if (!IsBareName(name)) return std::string(name);
    if (!access_.windows_directory) return std::nullopt;
    std::string path = access_.windows_directory();
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + std::string(name);
}

// The cached text is used when device, inode, size and times all match. A missing file is cached
// too, as an empty text, and stays valid while the file is missing. The pointer is good only until
// the next Load, which may clear the cache.
ProfileService::Cached* ProfileService::Load(const std::string& host_path) {
    struct stat st;
    FileState now;
    if (stat(host_path.c_str(), &st) == 0) now = StateOf(st);
    auto it = cache_.find(host_path);
    if (it != cache_.end() && it->second.state == now) {
        Cached& cached = it->second;
        if (!now.exists || !cached.racy) return &cached;
        // Changed too recently to trust the time and size: compare the bytes.
        FileState read_state;
        auto bytes = ReadFile(host_path, read_state);
        if (bytes && read_state == now && *bytes == cached.text.Bytes()) {
            // Once the last change is 2 seconds old the mark goes, and later calls trust the state
            // without reading the file.
            cached.racy = Now() - now.mtime_ns < kRacyNs;
            return &cached;
        }
    }
    if (cache_.size() >= kCachedFiles) cache_.clear();
    Cached fresh;
    fresh.state = now;
    if (now.exists) {
        // ReadFile overwrites the state from stat with that of the file it opened, so state and
        // bytes belong together.
        auto bytes = ReadFile(host_path, fresh.state);
        if (!bytes) {
            cache_.erase(host_path);
            return nullptr;
        }
        fresh.text = IniText(std::move(*bytes));
        // A change time in the future gives a negative age, which also counts as too recent.
        fresh.racy = Now() - fresh.state.mtime_ns < kRacyNs;
    }
    Cached& slot = cache_[host_path];
    slot = std::move(fresh);
    return &slot;
}

// Whatever goes wrong on the way ends in the same empty text, so readers fall back to their
// defaults without a check of their own.
const IniText& ProfileService::TextOf(LPCSTR file) {
    static const IniText kEmpty;
    auto dos = DosPath(file);
    if (!dos || !access_.resolve) return kEmpty;
    auto host = access_.resolve(*dos);
    if (!host) return kEmpty;
    Cached* cached = Load(*host);
    return cached ? cached->text : kEmpty;
}

int ProfileService::GetString(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR out, int size,
                              LPCSTR file) {
    // CopyValue and CopyList write at least one byte, so they need a buffer with room for it.
    if (out == nullptr || size <= 0) return 0;
    if (default_text == nullptr) default_text = "";
    const IniText& text = TextOf(file);
    if (section == nullptr) return CopyList(text.Sections(), out, size);
    if (key == nullptr) {
        // A missing section gives the default text, while a section without keys gives an empty
        // list.
        if (!text.HasSection(section)) return CopyValue(default_text, out, size);
        return CopyList(text.Keys(section), out, size);
    }
    auto value = text.Value(section, key);
    // A key that is there with nothing after its "=" gives the empty string, not the default.
    return CopyValue(value ? *value : std::string_view(default_text), out, size);
}

// Reads the leading digits only: "12abc" gives 12, "+7" gives 7, and "-5" gives 0. Text without
// leading digits gives 0 as well; the default is for a missing or empty value. Too many digits
// wrap around.
UINT ProfileService::GetInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file) {
    UINT fallback = static_cast<UINT>(default_value);
    if (section == nullptr || key == nullptr) return fallback;
    auto value = TextOf(file).Value(section, key);
    if (!value || value->empty()) return fallback;
    std::string_view p = *value;
    if (p.front() == '+' || p.front() == '-') {
        bool negative = p.front() == '-';
        p.remove_prefix(1);
        if (negative && !p.empty() && p.front() >= '0' && p.front() <= '9') return 0;
    }
    UINT n = 0;
    for (; !p.empty() && p.front() >= '0' && p.front() <= '9'; p.remove_prefix(1)) {
        n = static_cast<UINT>(n * 10 + (p.front() - '0'));
    }
    return n;
}

// A null key deletes the whole section, whatever the value is; a null value deletes the key.
BOOL ProfileService::WriteString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    if (section == nullptr) return FALSE;
    return Edit(file, [&](IniText& text) {
        return key == nullptr     ? text.DeleteSection(section)
               : value == nullptr ? text.DeleteKey(section, key)
                                  : text.Set(section, key, value);
    });
}

// The pairs go through one Edit, so either the file is replaced once with all of them or nothing
// is written. A null value deletes its key; a null key is refused before the file is looked at.
BOOL ProfileService::WriteKeys(LPCSTR section, const LPCSTR* keys, const LPCSTR* values, int count,
                               LPCSTR file) {
    if (section == nullptr || count < 0 || (count > 0 && (keys == nullptr || values == nullptr))) {
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        if (keys[i] == nullptr) return FALSE;
    }
    return Edit(file, [&](IniText& text) {
        for (int i = 0; i < count; ++i) {
            bool ok = values[i] == nullptr ? text.DeleteKey(section, keys[i])
                                           : text.Set(section, keys[i], values[i]);
            if (!ok) return false;
        }
        return true;
    });
}

BOOL ProfileService::Edit(LPCSTR file, const std::function<bool(IniText&)>& edit) {
    auto dos = DosPath(file);
    if (!dos || !access_.resolve) return FALSE;
    auto host = access_.resolve(*dos);
    if (!host) return FALSE;
    Cached* cached = Load(*host);
    if (cached == nullptr) return FALSE;
    // The edit works on a copy, so that a refusal or a failed write leaves the cached text equal
    // to the file.
    IniText text = cached->text;
    size_t before = text.Revision();
    if (!edit(text)) return FALSE;
    // Nothing changed, so nothing is written; this succeeds even for a read-only file.
    if (text.Revision() == before) return TRUE;
    if (text.Bytes().size() > static_cast<size_t>(kLargestFile)) return FALSE;
    if (access_.writable && !access_.writable(*dos, *host)) return FALSE;
    bool written = access_.replace ? access_.replace(*dos, *host, text.Bytes())
                                   : ReplaceFile(*host, text.Bytes());
    if (!written) return FALSE;
    // The cache holds what was written, under the file's new time and size.
    struct stat st;
    // The write itself succeeded, so a failed stat only drops the entry and the next call reads
    // the file again.
    if (stat(host->c_str(), &st) != 0) {
        cache_.erase(*host);
        return TRUE;
    }
    Cached& slot = cache_[*host];
    slot.state = StateOf(st);
    slot.text = std::move(text);
    // Another program may have written between the replace and the stat, so the next Load compares
    // the bytes before it trusts this entry.
    slot.racy = true;
    return TRUE;
}

}  // namespace win::profile

namespace {

// A bare name, so DosPath places it in the Windows directory.
constexpr char kWinIni[] = "WIN.INI";

}  // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR out, int size,
                            LPCSTR file) {
    return win::profile::Profiles().GetString(section, key, default_text, out, size, file);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file) {
    return win::profile::Profiles().GetInt(section, key, default_value, file);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    return win::profile::Profiles().WriteString(section, key, value, file);
}

BOOL WritePrivateProfileKeys(LPCSTR section, const LPCSTR* keys, const LPCSTR* values, int count,
                             LPCSTR file) {
    return win::profile::Profiles().WriteKeys(section, keys, values, count, file);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR out, int size) {
    return GetPrivateProfileString(section, key, default_text, out, size, kWinIni);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int default_value) {
    return GetPrivateProfileInt(section, key, default_value, kWinIni);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WritePrivateProfileString(section, key, value, kWinIni);
}
