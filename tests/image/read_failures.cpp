#include "tests/image/read_failures.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {
int reads_left = -1;
}

namespace test {
void FailReadsAfter(int n) {
    reads_left = n;
}
}  // namespace test

// Takes the place of the C library's read in this test program only.
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    if (reads_left == 0) {
        reads_left = -1;
        errno = EIO;
        return -1;
    }
    if (reads_left > 0) --reads_left;
    return syscall(SYS_read, fd, buffer, count);
}
