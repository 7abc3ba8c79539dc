#include "tools/whole_file.h"

#include <unistd.h>

namespace tool {

WholeFile::~WholeFile() {
    Abandon();
}

bool WholeFile::Open(const std::string& host_path) {
    Abandon();
    if (!replacing_.Open(host_path)) return false;
    int own = dup(replacing_.fd());
    file_ = own >= 0 ? fdopen(own, "wb") : nullptr;
    if (!file_) {
        if (own >= 0) close(own);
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
    ok = ok && replacing_.Commit();
    Abandon();
    return ok;
}

void WholeFile::Abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    replacing_.Abandon();
}

bool WriteWholeFile(const std::string& host_path, const void* data, std::size_t size) {
    WholeFile out;
    if (!out.Open(host_path)) return false;
    if (std::fwrite(data, 1, size, out.file()) != size) return false;
    return out.Commit();
}

}  // namespace tool
