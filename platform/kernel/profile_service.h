// The state behind the INI profile functions of win/profile.h: the way to host files
// and a cache of parsed files, checked against the file on disk at every call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/kernel/profile_text.h"
#include "win/types.h"

namespace win::profile {

// How the profile functions reach files; tests pass their own.
struct FileAccess {
    // The host path of a DOS path; the file itself need not exist. Empty when the
    // path has no place on the host.
    std::function<std::optional<std::string>(std::string_view dos_path)> resolve;
    // False when the file may not be written: a read-only drive or a read-only file.
    std::function<bool(std::string_view dos_path, const std::string& host_path)> writable;
    // Writes the file whole (ReplaceFile when not set); false when it cannot be written.
    std::function<bool(std::string_view dos_path, const std::string& host_path,
                       std::string_view bytes)>
        replace;
    // The Windows directory ("C:\WINDOWS"), where a bare file name lives.
    std::function<std::string()> windows_directory;
};

class ProfileService {
  public:
    struct FileState {
        bool exists = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long mtime_ns = 0, ctime_ns = 0;
        bool operator==(const FileState&) const = default;
    };

    explicit ProfileService(FileAccess access) : access_(std::move(access)) {}

    int GetString(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR out, int size,
                  LPCSTR file);
    UINT GetInt(LPCSTR section, LPCSTR key, int default_value, LPCSTR file);
    BOOL WriteString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
    BOOL WriteKeys(LPCSTR section, const LPCSTR* keys, const LPCSTR* values, int count,
                   LPCSTR file);

  private:
    struct Cached {
        FileState state;
        IniText text;
        bool racy = false;  // changed too recently for its time and size to be trusted
    };

    std::optional<std::string> DosPath(LPCSTR file) const;
    // The file's text as it is now; an empty text for a file that is missing or cannot
    // be read. Valid until the next call.
    const IniText& TextOf(LPCSTR file);
    // The parsed file as it is on disk now (an empty text for a missing file); null
    // when the file exists but cannot be read.
    Cached* Load(const std::string& host_path);
    // Applies edit to the file's text and writes the result in one replace; FALSE when
    // edit refuses or the file cannot be written.
    BOOL Edit(LPCSTR file, const std::function<bool(IniText&)>& edit);

    FileAccess access_;
    std::unordered_map<std::string, Cached> cache_;  // by host path
};

// Files through the DOS name space (win::dos::ResolveDosFile), as the API uses them.
FileAccess DosFileAccess();

// The service behind the API. SetFileAccess replaces it (and its cache) as a whole.
ProfileService& Profiles();
void SetFileAccess(FileAccess access);

// Writes bytes to a host file as a whole: a temporary file beside it, flushed to disk,
// then renamed over it, keeping the old file's permissions. False, leaving the old file
// as it was, on any failure.
bool ReplaceFile(const std::string& host_path, std::string_view bytes);

}  // namespace win::profile
