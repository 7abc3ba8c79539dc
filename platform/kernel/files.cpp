// KERNEL's file functions and the DOS open service: one table of open files whose
// numbers are the handles, as DOS file handles were.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/kernel/dos_directory.h"
#include "platform/kernel/dos_names.h"
#include "platform/kernel/dos_paths.h"
#include "platform/kernel/dos_state.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/replace_file.h"
#include "win/dos.h"

namespace win::dos {

namespace {

// Handles 0 to 4 were DOS's standard devices; files got the numbers after them.
constexpr int kFirstHandle = 5;
constexpr int kHandleCount = 255;

// One slot of the table. A negative fd marks the slot as free, so resetting a slot to a default
// OpenHostFile is how it is given back.
struct OpenHostFile {
    int fd = -1;
    int access = READ;  // READ, WRITE or READ_WRITE
    // Copied from the path at open time, because _dos_setftime sees only the handle.
    bool read_only_drive = false;
    // Drive number the file was opened through, compared by HasOpenFiles; -1 matches no drive.
    int drive = -1;
};

// Indexed by the handle itself, so entries 0 to 4 stay unused and at most 250 files are open at
// once (5 to 254).
struct FileTable {
    std::array<OpenHostFile, kHandleCount> files;
};

FileTable& Files() {
    static FileTable table;
    return table;
}

// The gate for handles that come from the program: out of range, a device number or a closed file
// all give null. The table is static and never moves, so the pointer stays good, but its contents
// are reset on close.
OpenHostFile* Get(int handle) {
    if (handle < kFirstHandle || handle >= kHandleCount) return nullptr;
    OpenHostFile& f = Files().files[handle];
    return f.fd >= 0 ? &f : nullptr;
}

// Folds host errors into the few DOS codes used here. Everything not listed becomes access denied,
// including the ELOOP that O_NOFOLLOW gives when it meets a link.
int ErrorOf(int host_errno) {
    switch (host_errno) {
        case ENOENT:
            return kErrorFileNotFound;
        case ENOTDIR:
            return kErrorPathNotFound;
        case EMFILE:
        case ENFILE:
            return kErrorTooManyOpenFiles;
        default:
            return kErrorAccessDenied;
    }
}

bool Writes(int access) {
    return access == WRITE || access == READ_WRITE;
}

// Opens a resolved regular file; a handle, or -1 with the DOS error in error.
int OpenHost(const ResolvedPath& path, int access, bool create, int& error) {
    // Callers mask the mode with 3, which still lets the value 3 through; it names no access mode
    // and is refused here.
    if (access < READ || access > READ_WRITE) {
        error = kErrorInvalidAccess;
        return -1;
    }
    if ((create || Writes(access)) && path.read_only) {
        error = kErrorAccessDenied;
        return -1;
    }
    if (path.exists) {
        std::optional<DosEntry> entry = StatEntry(path.host, path.read_only);
        // Folders, devices and pipes are never opened: a pipe would block the program.
        if (!entry || (entry->attrib & (kAttrDirectory | kAttrSystem))) {
            error = kErrorAccessDenied;
            return -1;
        }
        // Checked before the open because O_TRUNC would already have emptied the file by the time
        // a later check could refuse it.
        if ((create || Writes(access)) && (entry->attrib & kAttrReadOnly)) {
            error = kErrorAccessDenied;
            return -1;
        }
    } else if (!create) {
        error = kErrorFileNotFound;
        return -1;
    }
    // The slot is found before the host file is touched, so a full table neither creates nor
    // truncates anything. The lowest free number wins: with 5 and 7 in use, the next file gets 6.
    int slot = -1;
    for (int h = kFirstHandle; h < kHandleCount; ++h) {
        if (Files().files[h].fd < 0) {
            slot = h;
            break;
        }
    }
    if (slot < 0) {
        error = kErrorTooManyOpenFiles;
        return -1;
    }
    // O_NONBLOCK keeps the open itself from hanging should the name have become a pipe since
    // StatEntry looked; it is taken off again once the file proves regular.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (create) {
        // DOS's create call always gave a handle that reads and writes.
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        access = READ_WRITE;
    } else {
        flags |= access == READ ? O_RDONLY : access == WRITE ? O_WRONLY : O_RDWR;
    }
    // What was checked is what is opened: a new name is made in its checked folder,
    // never through a link that appeared since.
    int fd = -1;
    if (path.exists) {
        fd = OpenResolved(path, flags);
    } else if (!AtParent(path, [&](int dir, const char* name) {
                   // The callback must report success as 0, not as the descriptor, so the
                   // descriptor travels out through fd. The mode 0666 is narrowed by the host's
                   // umask.
                   fd = openat(dir, name, flags | O_NOFOLLOW, 0666);
                   return fd < 0 ? -1 : 0;
               })) {
        fd = -1;
    }
    if (fd < 0) {
        error = ErrorOf(errno);
        return -1;
    }
    // The second check is made on the descriptor, which can no longer change its target, whereas
    // the earlier one was made on a name.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = kErrorAccessDenied;
        return -1;
    }
    // Only the O_NONBLOCK bit is cleared; the other status flags are read back and kept.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Files().files[slot] = OpenHostFile{fd, access, path.read_only, path.drive};
    return slot;
}

// The file named by a DOS path: error set and empty when there is none.
std::optional<ResolvedPath> Existing(LPCSTR name, int& error) {
    if (!name) {
        error = kErrorFileNotFound;
        return std::nullopt;
    }
    return ResolveDosFile(name, Resolve::kExisting, &error);
}

// "README.TXT" is bare and gets searched for; "A:README.TXT" has a colon and "DIR\README.TXT" has
// two parts, so both are resolved just where they point.
bool IsBareName(std::string_view name) {
    return SplitDosPath(name).size() == 1 && name.find(':') == std::string_view::npos;
}

// The system's search for a bare name: current directory, Windows directory, System
// directory, the program's directory, then each folder of PATH.
std::optional<ResolvedPath> Search(std::string_view name) {
    char windows[OFS_MAXPATHNAME], system[OFS_MAXPATHNAME];
    GetWindowsDirectory(windows, sizeof windows);
    GetSystemDirectory(system, sizeof system);
    // Folders that are not available stay in the list as empty strings and are skipped in the loop
    // below, which keeps the search order fixed.
    std::vector<std::string> folders = {FullDosPath("").value_or(""), windows, system,
                                        ProgramDirectory()};
    // The value points into the environment block, so each folder is copied into the list.
    // "C:\WINDOWS;C:\WINDOWS\SYSTEM" splits at index 10 into two folders; the last one has no
    // semicolon and ends the loop.
    if (LPCSTR path = crt::getenv("PATH")) {
        std::string_view list = path;
        while (!list.empty()) {
            std::size_t semi = list.find(';');
            std::string_view folder = list.substr(0, semi);
            while (!folder.empty() && folder.front() == ' ') folder.remove_prefix(1);
            while (!folder.empty() && folder.back() == ' ') folder.remove_suffix(1);
            folders.emplace_back(folder);
            list = semi == std::string_view::npos ? std::string_view{} : list.substr(semi + 1);
        }
    }
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        std::string candidate = folder;
        // A drive root such as "Z:\" already ends in a separator, while "C:\WINDOWS" needs one
        // before the name.
        if (candidate.back() != '\\' && candidate.back() != '/') candidate += '\\';
        candidate.append(name);
        std::optional<ResolvedPath> found = ResolveDosFile(candidate, Resolve::kExisting);
        // A folder that happens to have the wanted name does not end the search; the next place is
        // tried.
        if (found && !found->directory) return found;
    }
    return std::nullopt;
}

HFILE FailOpen(OFSTRUCT* of, int error) {
    if (of) of->nErrCode = static_cast<UINT>(error);
    return HFILE_ERROR;
}

// Has no bound of its own: callers must first check that the path is shorter than OFS_MAXPATHNAME.
// Clearing the whole field first supplies the terminator.
void SetPathName(OFSTRUCT* of, const std::string& path) {
    std::memset(of->szPathName, 0, sizeof of->szPathName);
    std::memcpy(of->szPathName, path.data(), path.size());
}

}  // namespace

// Lets a drive letter be kept while a file on it is open, as HostToDosPath promises.
bool HasOpenFiles(int drive) {
    for (const OpenHostFile& f : Files().files) {
        if (f.fd >= 0 && f.drive == drive) return true;
    }
    return false;
}

// Closes the host descriptors too, so every handle given out before becomes invalid.
void ResetOpenFiles() {
    for (OpenHostFile& f : Files().files) {
        if (f.fd >= 0) close(f.fd);
        f = OpenHostFile{};
    }
}

}  // namespace win::dos

using namespace win::dos;

// Fills the record in stages, so that after a failure it still holds the error code and, once the
// name could be expanded, the full path. The order matters: parse only, then find, then delete or
// open.
HFILE OpenFile(LPCSTR file_name, OFSTRUCT* of, UINT style) {
    if (!of) return HFILE_ERROR;
    // For OF_REOPEN the name comes from the record itself and must be copied out before the record
    // is cleared below. strnlen bounds the read in case the field has no terminator.
    std::string name = (style & OF_REOPEN)
                           ? std::string(of->szPathName, strnlen(of->szPathName, OFS_MAXPATHNAME))
                           : std::string(file_name ? file_name : "");
    of->cBytes = sizeof(OFSTRUCT);
    of->fFixedDisk = 1;
    of->nErrCode = 0;
    std::memset(of->reserved, 0, sizeof of->reserved);
    std::memset(of->szPathName, 0, sizeof of->szPathName);
    int access = style & 0x0003;
    bool create = (style & OF_CREATE) != 0;
    std::optional<std::string> full = FullDosPath(name);
    if (name.empty() || !full) return FailOpen(of, kErrorPathNotFound);
    // A path that would not fit the record cannot be reported, so it is not opened.
    if (full->size() >= OFS_MAXPATHNAME) return FailOpen(of, kErrorPathNotFound);
    SetPathName(of, *full);
    // OF_PARSE stops before any lookup, so the file need not exist and the 0 returned is not a
    // handle.
    if (style & OF_PARSE) return 0;

    int error = kErrorFileNotFound;
    std::optional<ResolvedPath> path;
    // A file to be created is never searched for, or a bare name could truncate a file of that
    // name in the Windows directory instead of making one in the current directory.
    if (!create && IsBareName(name)) {
        path = Search(name);
    } else {
        path = ResolveDosFile(name, create ? Resolve::kCreate : Resolve::kExisting, &error);
    }
    if (!path) return FailOpen(of, error);
    // The path where the file was found replaces the first guess, which for a searched name was in
    // the current directory. If it is too long for the record, the earlier path stays.
    if (path->dos_path.size() < OFS_MAXPATHNAME) SetPathName(of, path->dos_path);

    if (style & OF_DELETE) {
        if (!path->exists || path->directory) return FailOpen(of, kErrorFileNotFound);
        std::optional<DosEntry> entry = StatEntry(path->host, path->read_only);
        if (!entry || (entry->attrib & (kAttrReadOnly | kAttrSystem))) {
            return FailOpen(of, kErrorAccessDenied);
        }
        // unlinkat works on the name within its parent folder, so a link would be removed itself
        // and not its target.
        if (!AtParent(*path, [](int dir, const char* leaf) { return unlinkat(dir, leaf, 0); })) {
            return FailOpen(of, ErrorOf(errno));
        }
        return 1;
    }
    HFILE handle = OpenHost(*path, access, create, error);
    if (handle == HFILE_ERROR) return FailOpen(of, error);
    // The file is really opened to test it and then closed, so the number returned only means
    // success and must not be used as a handle.
    if (style & OF_EXIST) {
        _lclose(handle);
    }
    return handle;
}

// Only the two low bits choose the access; sharing bits in mode are ignored. The DOS error is
// dropped, unlike in _dos_open.
HFILE _lopen(LPCSTR path, int mode) {
    int error = 0;
    std::optional<ResolvedPath> resolved = Existing(path, error);
    if (!resolved) return HFILE_ERROR;
    return OpenHost(*resolved, mode & 0x0003, false, error);
}

HFILE _lcreat(LPCSTR path, int attribute) {
    if (!path) return HFILE_ERROR;
    std::optional<ResolvedPath> resolved = ResolveDosFile(path, Resolve::kCreate);
    if (!resolved) return HFILE_ERROR;
    int error = 0;
    HFILE handle = OpenHost(*resolved, READ_WRITE, true, error);
    // Bit 0x01 is the DOS read-only attribute. Host permissions are checked when a file is opened,
    // so this handle can still write while later opens for writing are refused.
    if (handle != HFILE_ERROR && (attribute & 0x01)) {
        fchmod(Get(handle)->fd, 0444);
    }
    return handle;
}

// Repeats short reads until count bytes are in or the file ends, so a result below count means the
// end or an error after some data; 0 means already at the end.
int _lread(HFILE file, LPVOID buffer, UINT count) {
    OpenHostFile* f = Get(file);
    if (!f || f->access == WRITE || (!buffer && count)) return HFILE_ERROR;
    auto* out = static_cast<char*>(buffer);
    int done = 0;
    while (done < count) {
        ssize_t n = read(f->fd, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // Bytes already delivered are reported first; an error that persists shows on the next
        // call.
        if (n < 0) return done ? done : HFILE_ERROR;
        if (n == 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

int _lwrite(HFILE file, const void* buffer, UINT count) {
    OpenHostFile* f = Get(file);
    if (!f || f->access == READ || (!buffer && count)) return HFILE_ERROR;
    // Writing zero bytes sets the file's length to the current position, as in DOS: at position
    // 100, a file of 300 bytes is cut to 100, and one of 40 grows to 100.
    if (count == 0) {
        off_t at = lseek(f->fd, 0, SEEK_CUR);
        return at >= 0 && ftruncate(f->fd, at) == 0 ? 0 : HFILE_ERROR;
    }
    const auto* in = static_cast<const char*>(buffer);
    int done = 0;
    while (done < count) {
        ssize_t n = write(f->fd, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return done ? done : HFILE_ERROR;
        done += static_cast<int>(n);
    }
    return done;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    OpenHostFile* f = Get(file);
    if (!f || origin < 0 || origin > 2) return HFILE_ERROR;
    // Remembered because the position can only be judged after the move; a result that does not
    // fit a LONG is undone, so a failed call leaves the position where it was.
    off_t old = lseek(f->fd, 0, SEEK_CUR);
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    off_t at = lseek(f->fd, offset, whence);
    if (at < 0) return HFILE_ERROR;
    if (at > INT32_MAX) {
        lseek(f->fd, old, SEEK_SET);
        return HFILE_ERROR;
    }
    return static_cast<LONG>(at);
}

HFILE _lclose(HFILE file) {
    OpenHostFile* f = Get(file);
    // A second close of the same handle ends here, since the first one reset the slot; it cannot
    // close a descriptor the host has since reused.
    if (!f) return HFILE_ERROR;
    close(f->fd);
    *f = OpenHostFile{};
    return 0;
}

// Writes through a callback into a replacement file and returns 0 or a DOS error code. fill gets
// an ordinary handle for _lwrite, but must leave it open, because the descriptor belongs to
// ReplaceFileAt.
UINT WriteFileWhole(LPCSTR path, FillFileProc fill, void* context) {
    constexpr UINT kErrorWriteFault = 29;
    if (!path || !fill) return kErrorPathNotFound;
    int error = kErrorPathNotFound;
    std::optional<ResolvedPath> resolved = ResolveDosFile(path, Resolve::kCreate, &error);
    if (!resolved) return static_cast<UINT>(error);
    if (resolved->read_only || resolved->directory) return kErrorAccessDenied;
    if (resolved->exists) {
        std::optional<DosEntry> entry = StatEntry(resolved->host, resolved->read_only);
        if (!entry || (entry->attrib & (kAttrReadOnly | kAttrSystem | kAttrDirectory)))
            return kErrorAccessDenied;
    }
    std::string name;
    int dir = OpenResolvedParent(*resolved, &name);
    if (dir < 0) return static_cast<UINT>(ErrorOf(errno));
    int slot = -1;
    for (int h = kFirstHandle; h < kHandleCount && slot < 0; ++h) {
        if (Files().files[h].fd < 0) slot = h;
    }
    // Without a free slot the && keeps the replacement from starting at all. A FALSE from fill is
    // passed on as failure of the replacement.
    bool whole = slot >= 0 && win::ReplaceFileAt(dir, name, [&](int fd) {
                     // The handle borrows the new file; the replacement closes it.
                     Files().files[slot] = OpenHostFile{fd, READ_WRITE, false};
                     BOOL filled = fill(slot, context);
                     // The slot is emptied without closing, which leaves the descriptor to its
                     // owner and makes the number invalid once fill has returned.
                     Files().files[slot] = OpenHostFile{};
                     return filled != FALSE;
                 });
    // Closed before the results are examined, so that both error returns below leave no folder
    // open.
    close(dir);
    if (slot < 0) return kErrorTooManyOpenFiles;
    return whole ? 0 : kErrorWriteFault;
}

UINT _dos_open(LPCSTR path, UINT mode, int* handle) {
    int error = 0;
    std::optional<ResolvedPath> resolved = Existing(path, error);
    if (!resolved) return static_cast<UINT>(error);
    int h = OpenHost(*resolved, mode & 0x0003, false, error);
    if (h < 0) return static_cast<UINT>(error);
    if (handle) *handle = h;
    return 0;
}

// Turns the HFILE_ERROR convention into a DOS error code, where 0 is success.
UINT _dos_close(int handle) {
    return _lclose(handle) == 0 ? 0 : kErrorInvalidHandle;
}

UINT _dos_getftime(int handle, UINT* date, UINT* time) {
    OpenHostFile* f = Get(handle);
    struct stat st;
    if (!f || fstat(f->fd, &st) != 0) return kErrorInvalidHandle;
    std::uint16_t d, t;
    ToDosDateTime(st.st_mtime, d, t);
    if (date) *date = d;
    if (time) *time = t;
    return 0;
}

UINT _dos_setftime(int handle, UINT date, UINT time) {
    OpenHostFile* f = Get(handle);
    if (!f) return kErrorInvalidHandle;
    // Needed here because futimens goes by ownership of the file, not by the descriptor's access
    // mode, so a handle opened for READ could otherwise change a file on a read-only drive.
    if (f->read_only_drive) return kErrorAccessDenied;
    std::optional<std::time_t> when = FromDosDateTime(date, time);
    if (!when) return kErrorInvalidData;
    // The first entry is the access time, left alone by UTIME_OMIT; only the modification time is
    // set.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = *when;
    times[1].tv_nsec = 0;
    return futimens(f->fd, times) == 0 ? 0 : kErrorAccessDenied;
}
