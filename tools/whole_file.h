// Files that are there whole or not at all: written under a temporary name beside the
// target, then renamed over it, so that an interrupted run leaves no half file.
#pragma once

#include <cstdio>
#include <string>

namespace tool {

// A file being written; Commit puts it in place, and destruction without Commit
// removes it.
class WholeFile {
  public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Opens a temporary file beside host_path; false when it cannot be made.
    bool Open(const std::string& host_path);
    std::FILE* file() { return file_; }
    // Closes the file and renames it to the target; false (nothing left) on any error.
    bool Commit();
    void Abandon();

  private:
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temporary_;
};

// The bytes as the whole file host_path.
bool WriteWholeFile(const std::string& host_path, const void* data, std::size_t size);

}  // namespace tool
