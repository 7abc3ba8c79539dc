#include "tools/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tool {

WholeFile::~WholeFile() {
    Abandon();
}

bool WholeFile::Open(const std::string& host_path) {
    Abandon();
    target_ = host_path;
    std::size_t slash = host_path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : host_path.substr(0, slash + 1);
    // A dot name keeps the half-written file out of listings and file managers' views.
    temporary_ = folder + ".mirevo-tool-XXXXXX";
    int fd = mkstemp(temporary_.data());
    if (fd < 0) {
        temporary_.clear();
        return false;
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        Abandon();
        return false;
    }
    return true;
}

bool WholeFile::Commit() {
    if (!file_) return false;
    bool ok = !std::ferror(file_);
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    // mkstemp makes the file for its owner only; the result is an ordinary file.
    mode_t mask = umask(0);
    umask(mask);
    ok = ok && chmod(temporary_.c_str(), 0666 & ~mask) == 0;
    ok = ok && std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (ok) temporary_.clear();
    Abandon();
    return ok;
}

void WholeFile::Abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) std::remove(temporary_.c_str());
    temporary_.clear();
}

bool WriteWholeFile(const std::string& host_path, const void* data, std::size_t size) {
    WholeFile out;
    if (!out.Open(host_path)) return false;
    if (std::fwrite(data, 1, size, out.file()) != size) return false;
    return out.Commit();
}

}  // namespace tool
