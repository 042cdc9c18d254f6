#include "platform/user_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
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

// A regular file, all of it within the cap or only its start.
UserFileRead read_regular(const std::string& path, uint64_t max_bytes, bool whole) {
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
    } else if (whole && static_cast<uint64_t>(st.st_size) > max_bytes) {
        r = failure(UserFileError::kTooLarge);
    } else {
        r.file_size = static_cast<uint64_t>(st.st_size);
        try {
            r.bytes.resize(static_cast<size_t>(std::min(r.file_size, max_bytes)));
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

}  // namespace

UserFileRead read_user_file(const std::string& path, uint64_t max_bytes) {
    return read_regular(path, max_bytes, true);
}

UserFileRead read_user_file_start(const std::string& path, uint64_t max_bytes) {
    return read_regular(path, max_bytes, false);
}

namespace {

// The file a save replaces: a link is followed to its target (also a
// dangling one, which the save then creates), so the link stays a link.
std::string save_target(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<size_t>(n) >= link.size()) return target;
        link.resize(static_cast<size_t>(n));
        if (link.front() == '/') {
            target = link;
        } else {
            const auto slash = target.rfind('/');
            target =
                (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + link;
        }
    }
    return target;  // a loop of links: the rename below fails on it as the user would expect
}

}  // namespace

namespace {

UserFileStatus status_of(UserFileError error, int system_error = 0) {
    UserFileStatus r;
    r.error = error;
    r.system_error = system_error;
    return r;
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A FIFO or a character device takes the bytes where it is, as cp writes
// them: opened without blocking (a FIFO nobody reads fails at once), then
// written as a blocking descriptor. A reader that goes away mid-write is an
// error here, not a SIGPIPE that ends the program.
UserFileStatus write_in_place(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        if (err == ENXIO && ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            return status_of(UserFileError::kNoReader);
        return status_of(UserFileError::kSystem, err);
    }
    struct stat st {};
    UserFileStatus r;
    if (::fstat(fd, &st) != 0) {
        r = status_of(UserFileError::kSystem, errno);
    } else if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
        r = status_of(UserFileError::kNotRegular);  // swapped since it was looked at
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            r = status_of(UserFileError::kSystem, errno);
        } else {
            sigset_t pipe_signal, before, pending;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
            sigpending(&pending);
            const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
            if (!write_all(fd, text)) {
                const int err = errno;
                // Our own SIGPIPE of the failed write is taken back, not
                // delivered once the mask is restored.
                if (err == EPIPE && !was_pending) {
                    const timespec now{};
                    while (sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {
                    }
                }
                r = status_of(UserFileError::kSystem, err);
            }
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
        }
    }
    if (::close(fd) != 0 && r.ok()) r = status_of(UserFileError::kSystem, errno);
    return r;
}

// A name of our own beside the target, short whatever the target's length.
std::string temporary_beside(const std::string& path, unsigned number) {
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + ".~" + std::to_string(::getpid()) + "-" + std::to_string(number);
}

}  // namespace

UserFileStatus write_user_file(const std::string& path_named, const std::string& text) {
    const std::string path = save_target(path_named);
    // The file it replaces keeps its rights; a new one gets what the umask gives.
    struct stat old {};
    bool replaces = false;
    if (::stat(path.c_str(), &old) == 0) {
        if (S_ISFIFO(old.st_mode) || S_ISCHR(old.st_mode)) return write_in_place(path, text);
        // A folder, a socket or a block device is never put aside for a file.
        if (!S_ISREG(old.st_mode)) return status_of(UserFileError::kNotRegular);
        replaces = true;
    } else if (errno != ENOENT) {
        return status_of(UserFileError::kSystem, errno);
    }
    // A new file of a name nobody holds.
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = temporary_beside(path, counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return status_of(UserFileError::kSystem, errno);
    }
    if (fd < 0) return status_of(UserFileError::kSystem, EEXIST);
    bool ok = (!replaces || ::fchmod(fd, old.st_mode & 07777) == 0) && write_all(fd, text);
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (ok) return {};
    ::unlink(temp.c_str());
    return status_of(UserFileError::kSystem, err);
}

}  // namespace platform
