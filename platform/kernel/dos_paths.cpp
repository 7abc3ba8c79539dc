/*
 * Turns DOS paths into host paths inside a mounted drive, and opens what they name.
 * SplitFullDosPath settles drive, current directory and dots without looking at any file;
 * ResolveDosFile then walks the names down from the drive's root with FindEntry and checks the
 * real path at the end. The opening functions use that result later, when links on the host may
 * have changed, so they check again on a descriptor and go on from that descriptor, not from the
 * path.
 */
#include "platform/kernel/dos_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_directory.h"
#include "platform/kernel/dos_names.h"
#include "platform/kernel/drives.h"

namespace win::dos {

namespace {

std::optional<std::string> RealPath(const std::string& path) {
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return std::nullopt;
    return std::string(real);
}

std::optional<ResolvedPath> Fail(int* error, int code) {
    if (error) *error = code;
    return std::nullopt;
}

// This link lets readlink and open act on the file already held, whatever its old path names by
// now.
std::string DescriptorLink(int fd) {
    char link[48];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    return link;
}

// Whether what the descriptor stands for lies inside the drive, by the name the kernel
// has for it now (not the name it was opened by).
bool InsideDrive(int fd, int drive) {
    const Drive* d = GetDrive(drive);
    char name[PATH_MAX];
    ssize_t n = readlink(DescriptorLink(fd).c_str(), name, sizeof name);
    // readlink adds no terminator and cuts a long name silently, so a result that fills the buffer
    // counts as outside.
    if (!d || n <= 0 || n >= static_cast<ssize_t>(sizeof name)) return false;
    return IsInsideRoot(d->root, std::string_view(name, static_cast<std::size_t>(n)));
}

// A look at a host path (O_PATH), kept only when it lies inside the drive.
int LookInside(const std::string& host, int drive, int extra_flags) {
    // O_PATH yields a handle without opening the contents, so a pipe or device is not set off
    // before the check.
    int fd = open(host.c_str(), O_PATH | O_CLOEXEC | extra_flags);
    if (fd < 0) return -1;
    if (!InsideDrive(fd, drive)) {
        close(fd);
        // Set after close, which may itself change errno.
        errno = EACCES;
        return -1;
    }
    return fd;
}

}  // namespace

int OpenResolved(const ResolvedPath& path, int flags) {
    int look = LookInside(path.host, path.drive, 0);
    if (look < 0 || (flags & O_PATH)) return look;
    // Reopens the checked file through its descriptor, so a path swapped in the meantime has no
    // effect. O_NOFOLLOW must go because the descriptor's link is itself a symlink, and the
    // creation flags because the file already exists.
    int fd =
        open(DescriptorLink(look).c_str(), (flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW)) | O_CLOEXEC);
    int saved = errno;
    close(look);
    errno = saved;
    return fd;
}

int OpenResolvedParent(const ResolvedPath& path, std::string* name) {
    std::size_t slash = path.host.find_last_of('/');
    // A path that is just "/" has no last name to work on.
    if (slash == std::string::npos || slash + 1 == path.host.size()) {
        errno = ENOENT;
        return -1;
    }
    *name = path.host.substr(slash + 1);
    // For "/A" the part before the slash is empty, so the root is named outright. When the path is
    // the drive's own root, its parent lies outside the drive and is refused.
    return LookInside(slash == 0 ? "/" : path.host.substr(0, slash), path.drive, O_DIRECTORY);
}

// Runs op on the checked parent folder and a bare name, the pair that calls such as unlinkat take.
// op reports success with 0, and its errno survives the close; the descriptor is closed here, so
// op must not keep it.
bool AtParent(const ResolvedPath& path, const std::function<int(int dir, const char* name)>& op) {
    std::string name;
    int dir = OpenResolvedParent(path, &name);
    if (dir < 0) return false;
    int result = op(dir, name.c_str());
    int saved = errno;
    close(dir);
    errno = saved;
    return result == 0;
}

std::optional<DosPathParts> SplitFullDosPath(std::string_view dos_path) {
    dos_path = dos_path.substr(0, dos_path.find('\0'));
    DosPathParts parts;
    std::string_view rest = dos_path;
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        char letter = dos_path[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        // Only a character that is no letter fails here; a letter without a drive passes and is
        // left to the caller.
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        parts.drive = letter - 'A';
        rest.remove_prefix(2);
    } else {
        parts.drive = CurrentDrive();
    }
    // Without a leading separator the path starts from that drive's current directory, so "C:A"
    // and "C:\A" can differ.
    if (rest.empty() || (rest.front() != '\\' && rest.front() != '/')) {
        if (const Drive* drive = GetDrive(parts.drive)) parts.names = drive->directory;
    }
    for (std::string& name : SplitDosPath(rest)) {
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // At the root ".." is ignored, so "C:\..\A" means "C:\A".
            if (!parts.names.empty()) parts.names.pop_back();
            continue;
        }
        // "FILE." means "FILE". A name of three or more dots has nothing else in it and is kept
        // whole.
        std::size_t end = name.find_last_not_of('.');
        if (end != std::string::npos) name.erase(end + 1);
        parts.names.push_back(std::move(name));
    }
    return parts;
}

// Names are put in upper case but not looked up, so the path need not exist and a long name keeps
// its spelling, where ResolveDosFile would give its alias.
std::optional<std::string> FullDosPath(std::string_view dos_path) {
    std::optional<DosPathParts> parts = SplitFullDosPath(dos_path);
    if (!parts) return std::nullopt;
    std::string full = std::string(1, static_cast<char>('A' + parts->drive)) + ":\\";
    for (std::size_t i = 0; i < parts->names.size(); ++i) {
        if (i) full += '\\';
        full += UpperDos(parts->names[i]);
    }
    return full;
}

std::optional<ResolvedPath> ResolveDosFile(std::string_view dos_path, Resolve mode, int* error) {
    std::optional<DosPathParts> parts = SplitFullDosPath(dos_path);
    if (!parts) return Fail(error, kErrorInvalidDrive);
    const Drive* drive = GetDrive(parts->drive);
    if (!drive) return Fail(error, kErrorInvalidDrive);
    TouchDrive(parts->drive);
    ResolvedPath result;
    result.drive = parts->drive;
    result.read_only = drive->read_only;
    // The result starts out describing the drive's root, which is the answer when no names are
    // left, as for "C:\". Each round below then moves host and dos_path one name further down
    // together.
    result.host = drive->root;
    result.exists = true;
    result.directory = true;
    result.dos_path = std::string(1, static_cast<char>('A' + parts->drive)) + ":\\";
    auto add_name = [&](const std::string& dos) {
        if (result.dos_path.back() != '\\') result.dos_path += '\\';
        result.dos_path += dos;
    };
    for (std::size_t i = 0; i < parts->names.size(); ++i) {
        const std::string& name = parts->names[i];
        bool last = i + 1 == parts->names.size();
        int missing = last ? kErrorFileNotFound : kErrorPathNotFound;
        if (HasForbiddenCharacter(name)) return Fail(error, missing);
        std::optional<DosEntry> entry = FindEntry(drive->root, result.host, name, drive->read_only);
        // Keeps a drive mounted at "/" from producing paths that start with two slashes.
        std::string prefix = result.host == "/" ? "" : result.host;
        if (!entry) {
            // Only the last name may be missing, and only in create mode. It must also map wholly
            // to Unicode, because the new file gets its UTF-8 form as host name.
            if (!last || mode != Resolve::kCreate || !cp932::IsValid(name)) {
                return Fail(error, missing);
            }
            result.host = prefix + "/" + cp932::ToUtf8(name);
            // A name the listing hides (a symlink leading out) is not free for a new file.
            struct stat st;
            if (lstat(result.host.c_str(), &st) == 0) return Fail(error, kErrorAccessDenied);
            result.exists = false;
            result.directory = false;
            add_name(UpperDos(name));
            break;
        }
        if (!last && !(entry->attrib & kAttrDirectory)) return Fail(error, kErrorPathNotFound);
        result.host = prefix + "/" + entry->host_name;
        add_name(entry->dos_name);
        result.directory = (entry->attrib & kAttrDirectory) != 0;
    }
    // Whatever the names matched, the place reached must lie inside the mount.
    std::string check = result.host;
    // A file yet to be created has no real path, so its folder is checked instead; for "/NEW" that
    // leaves an empty string, which stands for the root.
    if (!result.exists) check = check.substr(0, check.find_last_of('/'));
    if (check.empty()) check = "/";
    std::optional<std::string> real = RealPath(check);
    if (!real || !IsInsideRoot(drive->root, *real)) return Fail(error, kErrorPathNotFound);
    return result;
}

std::optional<std::string> ResolveDosPath(std::string_view dos_path, Resolve mode) {
    std::optional<ResolvedPath> resolved = ResolveDosFile(dos_path, mode);
    if (!resolved) return std::nullopt;
    return resolved->host;
}

// Asks only about the drive, not the file's own attributes; a bad or unmounted drive gives false,
// so false does not mean the path can be written.
bool IsReadOnlyDosPath(std::string_view dos_path) {
    std::optional<DosPathParts> parts = SplitFullDosPath(dos_path);
    if (!parts) return false;
    const Drive* drive = GetDrive(parts->drive);
    return drive && drive->read_only;
}

}  // namespace win::dos
