/*
 * Fills a locked temporary file beside the target and renames it over the target, so that the name
 * leads to the old content or the new, not to a half-written file. A whole write runs three steps,
 * open, write and commit, and stops at the first that fails; the destructor of ReplacingFile then
 * removes what is left. Open finds the folder and hands over to OpenAt, and from there the work is
 * relative to a descriptor of that folder. The lock on the temporary file tells a live writer's
 * file from a leftover.
 */
#include "platform/kernel/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/kernel/file_descriptor.h"

namespace win {

namespace {

constexpr char kMark[] = ".~";
constexpr std::size_t kSuffix = 6;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string RandomSuffix() {
    unsigned char bytes[kSuffix];
    // A failed or short read falls back to rand(). The suffix need not be unique, because
    // MakeTemporary creates with O_EXCL and tries again when the name is taken.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        for (unsigned char& b : bytes) b = static_cast<unsigned char>(std::rand());
    }
    std::string s;
    for (unsigned char b : bytes) s += kLetters[b % (sizeof kLetters - 1)];
    return s;
}

// Temporary files of this target whose writer is gone: a writer holds a lock on its
// file until it is renamed or removed, and the lock ends with the process.
void RemoveStale(int dir_fd, const std::string& name) {
    // The folder descriptor may be O_PATH, which cannot be listed, so "." is opened again for
    // reading. After fdopendir succeeds, closedir also closes this descriptor.
    int listing = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        close(listing);
        return;
    }
    std::string prefix = name + kMark;
    while (dirent* d = readdir(dir)) {
        std::string_view entry = d->d_name;
        if (entry.size() != prefix.size() + kSuffix || entry.substr(0, prefix.size()) != prefix ||
            !IsReplaceTemporary(entry)) {
            continue;
        }
        // O_NONBLOCK keeps the open from hanging on a FIFO that happens to have such a name, and
        // O_NOFOLLOW refuses a link; fstat then lets only regular files through.
        Fd fd(openat(dir_fd, d->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Getting the lock without waiting proves that no writer holds the file. A live writer
        // keeps its lock until after the rename.
        if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) unlinkat(dir_fd, d->d_name, 0);
    }
    closedir(dir);
}

// A new, locked temporary file beside name; -1 when none can be made.
int MakeTemporary(int dir_fd, const std::string& name, std::string* temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = name + kMark + RandomSuffix();
        int fd =
            openat(dir_fd, temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        struct stat st;
        // A cleaner that saw the file before the lock may have removed it: make another.
        if (flock(fd, LOCK_EX) == 0 && fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        close(fd);
        unlinkat(dir_fd, temp->c_str(), 0);
    }
    return -1;
}

}  // namespace

bool IsReplaceTemporary(std::string_view name) {
    // The last mark counts, and something must stand before it: "a.ini.~Ab3xYz" has 13 bytes with
    // the mark at 5, which leaves the 8 that mark and suffix take.
    std::size_t at = name.rfind(kMark);
    if (at == std::string_view::npos || at == 0 || name.size() - at != 2 + kSuffix) return false;
    for (char c : name.substr(at + 2)) {
        if (std::string_view(kLetters).find(c) == std::string_view::npos) return false;
    }
    return true;
}

ReplacingFile::~ReplacingFile() {
    Abandon();
}

bool ReplacingFile::Open(const std::string& host_path, Replace mode) {
    Abandon();
    std::string path = host_path;
    char real[PATH_MAX];
    struct stat st;
    // The link is resolved first, so that the temporary file lies in the folder of the real file
    // and the rename replaces that file, not the link.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), real)) {
        path = real;
    }
    std::size_t slash = path.rfind('/');
    // "a.ini" gives the folder ".", "/a.ini" gives "/", and "/x/a.ini" gives "/x".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    int dir_fd = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return false;
    bool ok = OpenAt(dir_fd, name, mode);
    close(dir_fd);
    return ok;
}

bool ReplacingFile::OpenAt(int dir_fd, const std::string& name, Replace mode) {
    Abandon();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return false;
    }
    struct stat old;
    bool exists = fstatat(dir_fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && (mode == Replace::kOnlyNew || !(S_ISREG(old.st_mode) || S_ISLNK(old.st_mode)) ||
                   (S_ISREG(old.st_mode) && (old.st_mode & 0222) == 0))) {
        return false;
    }
    // An existing regular file passes on its permission bits; otherwise the file gets what a plain
    // create would give, 0644 under a umask of 022. The mask can only be read by setting it, so it
    // is put back at once.
    keep_ = exists && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : 0666 & ~[] {
        mode_t mask = umask(0);
        umask(mask);
        return mask;
    }();
    // A duplicate of its own lets the caller close dir_fd straight away, as Open does, while
    // Commit and Abandon still reach the folder.
    dir_fd_ = fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
    if (dir_fd_ < 0) return false;
    RemoveStale(dir_fd_, name);
    fd_ = MakeTemporary(dir_fd_, name, &temporary_);
    if (fd_ < 0) {
        Abandon();
        return false;
    }
    name_ = name;
    mode_ = mode;
    return true;
}

bool ReplacingFile::Commit() {
    if (fd_ < 0) return false;
    // The content is flushed before the rename, or a crash could leave the new name on a file
    // whose data never reached the disk.
    bool ok = fchmod(fd_, keep_) == 0 && fsync(fd_) == 0;
    if (ok && mode_ == Replace::kOnlyNew) {
        ok = renameat2(dir_fd_, temporary_.c_str(), dir_fd_, name_.c_str(), RENAME_NOREPLACE) == 0;
    } else if (ok) {
        ok = renameat(dir_fd_, temporary_.c_str(), dir_fd_, name_.c_str()) == 0;
    }
    if (ok) {
        // The temporary name no longer exists after the rename; clearing it keeps Abandon from
        // unlinking it.
        temporary_.clear();
        // The rename itself reaches the disk with the folder.
        Fd sync(openat(dir_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (sync.get() >= 0) fsync(sync.get());
    }
    Abandon();
    return ok;
}

// Can be called at any time and more than once: each member is reset after its release. The unlink
// needs dir_fd_, so the folder is closed last.
void ReplacingFile::Abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty() && dir_fd_ >= 0) unlinkat(dir_fd_, temporary_.c_str(), 0);
    temporary_.clear();
    if (dir_fd_ >= 0) close(dir_fd_);
    dir_fd_ = -1;
}

bool ReplaceFileAt(int dir_fd, const std::string& name, const std::function<bool(int fd)>& write,
                   Replace mode) {
    ReplacingFile file;
    return file.OpenAt(dir_fd, name, mode) && write(file.fd()) && file.Commit();
}

bool ReplaceHostFile(const std::string& host_path, const std::function<bool(int fd)>& write,
                     Replace mode) {
    ReplacingFile file;
    return file.Open(host_path, mode) && write(file.fd()) && file.Commit();
}

namespace {

std::function<bool(int)> Writer(std::string_view bytes) {
    // The view shrinks as bytes go out, so a short write carries on where it stopped. It does not
    // own the bytes, which must outlive the call. A write of 0 counts as failure, or the loop
    // might never end.
    return [bytes](int fd) mutable {
        while (!bytes.empty()) {
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    };
}

}  // namespace

bool ReplaceHostFile(const std::string& host_path, std::string_view bytes, Replace mode) {
    return ReplaceHostFile(host_path, Writer(bytes), mode);
}

bool ReplaceFileAt(int dir_fd, const std::string& name, std::string_view bytes) {
    return ReplaceFileAt(dir_fd, name, Writer(bytes));
}

}  // namespace win
