/*
 * Gives a test its own folders and puts the process back afterwards. The constructor saves the
 * working folder and two environment variables before redirecting them, and the destructor
 * restores them and deletes the tree. These belong to the whole process, so sandboxes alive at the
 * same time would share them. The file helpers resolve their paths through HostPath.
 */
#include "tests/common/kernel_sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/drives.h"

namespace test {

KernelSandbox::KernelSandbox() {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "mirevo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
    root_ = std::filesystem::canonical(pattern).string();
    data_ = root_ + "/data";
    config_ = root_ + "/config";
    work_ = root_ + "/work";
    MakeDir(data_);
    MakeDir(config_);
    MakeDir(work_);
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) old_cwd_ = cwd;
    for (SavedVariable& v : saved_) {
        // The value is copied because the setenv calls below may invalidate the pointer. The flag
        // keeps a variable set to empty apart from an unset one.
        if (const char* old = std::getenv(v.name)) {
            v.set = true;
            v.value = old;
        }
    }
    setenv("XDG_DATA_HOME", data_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    if (chdir(work_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << work_;
    // Comes after the variables and chdir, so what is looked up after the reset finds the new
    // folders.
    win::dos::ResetDosState();
}

KernelSandbox::~KernelSandbox() {
    win::dos::ResetDosState();
    // Leaves the working folder before it is deleted.
    if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    for (const SavedVariable& v : saved_) {
        if (v.set) {
            setenv(v.name, v.value.c_str(), 1);
        } else {
            unsetenv(v.name);
        }
    }
    std::error_code ec;
    // Tests make files read-only; give write access back so that all can go.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // chmod follows links and could change a file outside the sandbox, so links are skipped. A
        // folder gets its access back before the iterator steps into it.
        if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
    }
    chmod(root_.c_str(), 0755);
    std::filesystem::remove_all(root_, ec);
}

std::string KernelSandbox::HostPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') return std::string(path);
    return root_ + "/" + std::string(path);
}

void KernelSandbox::MakeDir(std::string_view path) const {
    std::filesystem::create_directories(HostPath(path));
}

void KernelSandbox::WriteFile(std::string_view path, std::string_view content) const {
    std::filesystem::path host = HostPath(path);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) ADD_FAILURE() << "cannot write " << host;
}

std::string KernelSandbox::ReadFile(std::string_view path) const {
    std::ifstream in(HostPath(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool KernelSandbox::Exists(std::string_view path) const {
    struct stat st;
    // lstat does not follow links, so a dangling link still exists here.
    return lstat(HostPath(path).c_str(), &st) == 0;
}

CommandOutcome KernelSandbox::RunInWork(const std::string& command) const {
    // The cd happens in the child shell, and a failed cd stops the command from running. The
    // output files lie outside Work(), so they do not appear among the test's files there.
    std::string line = "cd '" + Work() + "' && " + command + " >'" + HostPath("out.txt") + "' 2>'" +
                       HostPath("err.txt") + "'";
    int raw = std::system(line.c_str());
    CommandOutcome r;
    // A shell ended by a signal has no exit status and gives -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadFile("out.txt");
    r.err = ReadFile("err.txt");
    return r;
}

}  // namespace test
