#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/append_file.h"

namespace platform {

namespace {

UserFileStatus failure(UserFileError error, int system_error = 0) {
    UserFileStatus r;
    r.error = error;
    r.system_error = system_error;
    return r;
}

}  // namespace

AppendFile::~AppendFile() {
    close();
}

bool AppendFile::open(const std::string& path) {
    close();
    // O_NONBLOCK: a FIFO without a reader fails here instead of holding the
    // open; one with a reader is refused below.
    // Read access too, so end() can tell how the file ends; a file we may
    // only write is still appended to.
    const int flags = O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(path.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | flags, 0666);
    if (fd < 0) {
        const int err = errno;
        if (err == EISDIR)
            last_error_ = failure(UserFileError::kIsDirectory);
        else if (err == ENXIO)  // a FIFO nobody reads, or a device without its hardware
            last_error_ = failure(UserFileError::kNotRegular);
        else
            last_error_ = failure(UserFileError::kSystem, err);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        last_error_ = failure(UserFileError::kSystem, errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        last_error_ =
            failure(S_ISDIR(st.st_mode) ? UserFileError::kIsDirectory : UserFileError::kNotRegular);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    was_empty_ = st.st_size == 0;
    last_error_ = {};
    return true;
}

bool AppendFile::append(std::string_view bytes) {
    if (fd_ < 0) {
        last_error_ = failure(UserFileError::kSystem, EBADF);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            last_error_ = failure(UserFileError::kSystem, n < 0 ? errno : ENOSPC);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

void AppendFile::close() {
    // A failed close can be the first word of a lost write (NFS, a full disk).
    if (fd_ >= 0 && ::close(fd_) != 0 && last_error_.ok())
        last_error_ = failure(UserFileError::kSystem, errno);
    fd_ = -1;
}

}  // namespace platform
