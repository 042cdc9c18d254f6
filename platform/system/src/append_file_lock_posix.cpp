// The lock and the end of an appended file on POSIX: flock, fstat, pread.
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/append_file.h"

namespace platform {

namespace {

UserFileStatus system_failure(int err) {
    UserFileStatus r;
    r.error = UserFileError::kSystem;
    r.system_error = err;
    return r;
}

}  // namespace

bool AppendFile::lock() {
    if (fd_ < 0) {
        last_error_ = system_failure(EBADF);
        return false;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        last_error_ = system_failure(errno);
        return false;
    }
    return true;
}

void AppendFile::unlock() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

bool AppendFile::end(End& out) {
    out = {};
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        last_error_ = system_failure(fd_ < 0 ? EBADF : errno);
        return false;
    }
    out.size = static_cast<uint64_t>(st.st_size);
    unsigned char byte = 0;
    // A file opened write-only cannot be read back: its last byte stays unknown.
    if (out.size > 0 && ::pread(fd_, &byte, 1, st.st_size - 1) == 1) out.last = byte;
    return true;
}

}  // namespace platform
