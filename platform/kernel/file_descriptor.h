// A host file descriptor closed when it goes out of scope, so that every early return
// of a file service leaves nothing open.
#pragma once

#include <unistd.h>

namespace win {

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace win
