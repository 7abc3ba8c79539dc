// The DOS name space seen from inside the layer: where a DOS path lives on the host.
// Every service that touches a host file (files, INI profiles, fonts, the shell)
// goes through here, so no path ever leaves the mounted folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
