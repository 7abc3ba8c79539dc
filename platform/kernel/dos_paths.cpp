#include "platform/kernel/dos_paths.h"

#include <sys/stat.h>

#include <climits>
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

}  // namespace

std::optional<DosPathParts> SplitFullDosPath(std::string_view dos_path) {
    dos_path = dos_path.substr(0, dos_path.find('\0'));
    DosPathParts parts;
    std::string_view rest = dos_path;
    if (dos_path.size() >= 2 && dos_path[1] == ':') {
        char letter = dos_path[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        parts.drive = letter - 'A';
        rest.remove_prefix(2);
    } else {
        parts.drive = CurrentDrive();
    }
    if (rest.empty() || (rest.front() != '\\' && rest.front() != '/')) {
        if (const Drive* drive = GetDrive(parts.drive)) parts.names = drive->directory;
    }
    for (std::string& name : SplitDosPath(rest)) {
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            if (!parts.names.empty()) parts.names.pop_back();
            continue;
        }
        std::size_t end = name.find_last_not_of('.');
        if (end != std::string::npos) name.erase(end + 1);
        parts.names.push_back(std::move(name));
    }
    return parts;
}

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
    ResolvedPath result;
    result.drive = parts->drive;
    result.read_only = drive->read_only;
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
        std::string prefix = result.host == "/" ? "" : result.host;
        if (!entry) {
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

bool IsReadOnlyDosPath(std::string_view dos_path) {
    std::optional<DosPathParts> parts = SplitFullDosPath(dos_path);
    if (!parts) return false;
    const Drive* drive = GetDrive(parts->drive);
    return drive && drive->read_only;
}

}  // namespace win::dos
