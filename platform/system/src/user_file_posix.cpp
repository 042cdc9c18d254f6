#include "platform/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace platform {

namespace {

UserFileRead failure(UserFileError error, int system_error = 0) {
    UserFileRead r;
    r.error = error;
    r.system_error = system_error;
    return r;
}

UserFileError kind_error(mode_t mode) {
    if (S_ISDIR(mode)) return UserFileError::kIsDirectory;
    if (!S_ISREG(mode)) return UserFileError::kNotRegular;
    return UserFileError::kNone;
}

}  // namespace

UserFileRead read_user_file(const std::string& path, uint64_t max_bytes) {
    // Looked at before opening: opening a FIFO for reading, even without
    // blocking, would wake a writer waiting on it.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return failure(UserFileError::kSystem, errno);
    if (UserFileError e = kind_error(before.st_mode); e != UserFileError::kNone) return failure(e);

    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failure(UserFileError::kSystem, errno);
    UserFileRead r;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r = failure(UserFileError::kSystem, errno);
    } else if (UserFileError e = kind_error(st.st_mode); e != UserFileError::kNone) {
        r = failure(e);  // swapped between the look and the open
    } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        r = failure(UserFileError::kTooLarge);
    } else {
        try {
            r.bytes.resize(static_cast<size_t>(st.st_size));
        } catch (const std::bad_alloc&) {
            r = failure(UserFileError::kSystem, ENOMEM);
        }
        size_t got = 0;
        while (r.ok() && got < r.bytes.size()) {
            const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r = failure(UserFileError::kSystem, errno);
            } else if (n == 0) {
                r.bytes.resize(got);  // shrank while we read
                break;
            } else {
                got += static_cast<size_t>(n);
            }
        }
    }
    ::close(fd);
    return r;
}

bool write_user_file(const std::string& path, const std::string& text) {
    // A new file of a name nobody holds, with the rights the umask gives.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int err = errno;
        ::unlink(temp.c_str());
        errno = err;
    }
    return ok;
}

UserFileStatus append_user_file(const std::string& path, std::string_view text) {
    UserFileStatus status;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) status.error = kind_error(st.st_mode);
    if (!status.ok()) return status;
    // O_NONBLOCK keeps a FIFO swapped in since the look from holding the open.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return failure(UserFileError::kSystem, errno);
    if (::fstat(fd, &st) != 0) {
        status = failure(UserFileError::kSystem, errno);
    } else {
        status.error = kind_error(st.st_mode);
    }
    if (status.ok()) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_t done = 0;
    while (status.ok() && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            status = failure(UserFileError::kSystem, n < 0 ? errno : EIO);
        } else {
            done += static_cast<size_t>(n);
        }
    }
    if (::close(fd) != 0 && status.ok()) status = failure(UserFileError::kSystem, errno);
    return status;
}

}  // namespace platform
