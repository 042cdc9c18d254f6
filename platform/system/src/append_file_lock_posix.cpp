// The lock and the end of an appended file on POSIX: flock, fstat, pread.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/append_file.h"

namespace platform {

int AppendFile::lock_open() {
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

void AppendFile::unlock() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

int AppendFile::end_open(End& out) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errno;
    out.size = static_cast<uint64_t>(st.st_size);
    unsigned char byte = 0;
    // A file opened write-only cannot be read back: its last byte stays unknown.
    if (out.size > 0 && ::pread(fd_, &byte, 1, st.st_size - 1) == 1) out.last = byte;
    return 0;
}

}  // namespace platform
