// The DOS name space seen from inside the layer: where a DOS path lives on the host.
// Every service that touches a host file (files, INI profiles, fonts, the shell)
// goes through here, so no path ever leaves the mounted folders.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::dos {

enum class Resolve {
    kExisting,  // every component must exist
    kCreate,    // every component but the last must exist; the last may be new
};

// The host path (UTF-8) of a DOS path in code page 932: relative paths are taken
// against the current drive and directory; each component is matched without regard
// to case (and a Shift-JIS name against host names in UTF-8 or raw bytes). Empty when
// the drive is not mounted, a component is missing, or the path would leave its mount.
std::optional<std::string> ResolveDosPath(std::string_view dos_path, Resolve mode);

// The full, normalised DOS path ("C:\DIR\FILE.EXT") of a DOS path, without looking at
// the host. Empty when the drive letter is not a letter.
std::optional<std::string> FullDosPath(std::string_view dos_path);

}  // namespace win::dos

namespace win::dos {

// DOS errors as the services report them.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorTooManyOpenFiles = 4;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorInvalidHandle = 6;
inline constexpr int kErrorInvalidAccess = 12;
inline constexpr int kErrorInvalidData = 13;
inline constexpr int kErrorInvalidDrive = 15;
inline constexpr int kErrorCurrentDirectory = 16;
inline constexpr int kErrorNotSameDevice = 17;
inline constexpr int kErrorNoMoreFiles = 18;
inline constexpr int kErrorFileExists = 80;

// A DOS path taken apart: drive (0 is A:) and names below the root, "." and ".."
// applied (never above the root), a name's final dots dropped ("README." is README),
// the spelling kept. Empty when the drive letter is not a letter.
struct DosPathParts {
    int drive = 0;
    std::vector<std::string> names;
};
std::optional<DosPathParts> SplitFullDosPath(std::string_view dos_path);

struct ResolvedPath {
    std::string host;      // the host path (UTF-8)
    std::string dos_path;  // the full DOS path by the names DOS gives the entries (8.3 or alias)
    int drive = 0;
    bool read_only = false;  // the drive is mounted read-only
    bool exists = false;     // false only for the new last name of Resolve::kCreate
    bool directory = false;
};
// ResolveDosPath with what the file services need to know; error (when not null) gets
// the DOS error of a failure: 2 file not found, 3 path not found, 5 access denied (a
// new name that a hidden entry holds), 15 invalid drive.
std::optional<ResolvedPath> ResolveDosFile(std::string_view dos_path, Resolve mode,
                                           int* error = nullptr);

// Opens what a resolved path names (flags as for open(2), O_PATH for a look only), and
// only when the kernel's own name for what was opened lies inside the path's drive, so
// that a link swapped after the check cannot lead outside. The object is looked up once
// and then reopened by its descriptor. -1 with errno set otherwise (EACCES: outside).
int OpenResolved(const ResolvedPath& path, int flags);
// The folder that holds a resolved path's last name, opened (O_PATH) and checked the
// same way; name gets that last name. Making, renaming and removing go through it with
// the *at calls, which never follow a link in the last name.
int OpenResolvedParent(const ResolvedPath& path, std::string* name);
// Calls op (mkdirat, unlinkat, ...) with that folder and name; true when op returned 0.
bool AtParent(const ResolvedPath& path, const std::function<int(int dir, const char* name)>& op);

// True when the path's drive is mounted read-only (so nothing there may be written).
bool IsReadOnlyDosPath(std::string_view dos_path);

}  // namespace win::dos
