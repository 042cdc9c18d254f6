// The lock and the end of an appended file, the part both systems share: a
// closed file and a failure of the system become the file's status.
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
    const int err = fd_ < 0 ? EBADF : lock_open();
    if (err != 0) {
        last_error_ = system_failure(err);
        return false;
    }
    return true;
}

bool AppendFile::end(End& out) {
    out = {};
    const int err = fd_ < 0 ? EBADF : end_open(out);
    if (err != 0) {
        last_error_ = system_failure(err);
        return false;
    }
    return true;
}

}  // namespace platform
