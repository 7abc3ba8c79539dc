// A fresh DOS world for one test: a temporary folder holding the user's data folder
// (so drive C: is new), a config folder and a working folder (the start drive, D:),
// the kernel's DOS state reset before and after, everything removed at the end.
#pragma once

#include <string>
#include <string_view>

namespace test {

// What a shell command did: its exit status (-1 when it did not exit) and its output.
struct CommandOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

class KernelSandbox {
  public:
    KernelSandbox();
    ~KernelSandbox();
    KernelSandbox(const KernelSandbox&) = delete;
    KernelSandbox& operator=(const KernelSandbox&) = delete;

    // Host folders (absolute, real paths).
    const std::string& Root() const { return root_; }          // holds the two below
    const std::string& DataHome() const { return data_; }      // $XDG_DATA_HOME
    const std::string& ConfigHome() const { return config_; }  // $XDG_CONFIG_HOME
    const std::string& Work() const { return work_; }          // the start drive's folder
    std::string DriveC() const { return data_ + "/mirevo"; }

    // Host helpers for setting up a case; a relative path is taken from Root().
    std::string HostPath(std::string_view path) const;
    void MakeDir(std::string_view path) const;
    void WriteFile(std::string_view path, std::string_view content) const;
    std::string ReadFile(std::string_view path) const;  // empty when missing
    bool Exists(std::string_view path) const;
    // Runs the shell command in Work(), its two streams caught in files of Root().
    CommandOutcome RunInWork(const std::string& command) const;

  private:
    std::string root_;
    std::string data_;
    std::string config_;
    std::string work_;
    std::string old_cwd_;
    struct SavedVariable {
        const char* name;
        bool set = false;
        std::string value;
    };
    SavedVariable saved_[2] = {{"XDG_DATA_HOME", false, {}}, {"XDG_CONFIG_HOME", false, {}}};
};

}  // namespace test
