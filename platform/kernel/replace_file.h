// Host files written whole or not at all. Every file the program and its tools write
// (pictures, screenshots, INI files) goes through here, so that a failed or killed
// write never costs the file that was there.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace win {

enum class Replace {
    kAny,      // the target may exist and is replaced
    kOnlyNew,  // fails, writing nothing, when the target exists
};

// Fills a new file beside the target ("NAME.~XXXXXX") with write(fd), flushes it and
// renames it over the target only when write returned true; the target keeps its
// permission bits. On failure only that new file is removed. A target that is not a
// regular file, or a file without write permission, is refused before anything is
// made. Temporary files of the same target that no living writer holds (left by a
// crash) are removed first. A target that is a symbolic link is written where it leads.
bool ReplaceHostFile(const std::string& host_path, const std::function<bool(int fd)>& write,
                     Replace mode = Replace::kAny);
bool ReplaceHostFile(const std::string& host_path, std::string_view bytes,
                     Replace mode = Replace::kAny);

// The same for the entry name of an open folder (a descriptor from open(2), O_PATH
// allowed); the name is never followed if it is a symbolic link: the link is replaced.
bool ReplaceFileAt(int dir_fd, const std::string& name, const std::function<bool(int fd)>& write,
                   Replace mode = Replace::kAny);
bool ReplaceFileAt(int dir_fd, const std::string& name, std::string_view bytes);

// The same for a file written a piece at a time (a long render): Open makes the new file
// (refusing as ReplaceHostFile does), Commit puts it in place, and Abandon or destruction
// without Commit removes it.
class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Open(const std::string& host_path, Replace mode = Replace::kAny);
    bool OpenAt(int dir_fd, const std::string& name, Replace mode = Replace::kAny);
    int fd() const { return fd_; }
    // False, leaving what was there as it was, when the file cannot be put in place.
    bool Commit();
    void Abandon();

  private:
    int dir_fd_ = -1;
    int fd_ = -1;
    std::string name_, temporary_;
    unsigned keep_ = 0;  // the permission bits the file gets
    Replace mode_ = Replace::kAny;
};

// True for the name of such a temporary file; no listing shows them.
bool IsReplaceTemporary(std::string_view name);

}  // namespace win
