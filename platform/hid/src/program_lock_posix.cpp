#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/system.h"
#include "program_lock.h"

namespace platform::hid {

// flock belongs to an open file description, so two opens of one node in
// this process would refuse each other: they share one description here.
class ProgramLock {
  public:
    ProgramLock(int fd, dev_t dev, ino_t ino) : fd_(fd), dev_(dev), ino_(ino), pid_(::getpid()) {}
    ~ProgramLock() { ::close(fd_); }  // closing the description drops the lock
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;
    // A forked child inherits the table but is a program of its own.
    bool serves(const struct stat& st) const {
        return st.st_dev == dev_ && st.st_ino == ino_ && pid_ == ::getpid();
    }

  private:
    const int fd_;
    const dev_t dev_;
    const ino_t ino_;
    const pid_t pid_;
};

namespace {

struct Holds {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<ProgramLock>> by_path;
};

Holds& holds() {
    static Holds h;
    return h;
}

}  // namespace

std::shared_ptr<ProgramLock> hold_for_program(const std::string& path) {
    Holds& h = holds();
    std::lock_guard guard(h.mutex);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        set_last_error_from_errno(errno);
        return nullptr;
    }
    if (auto held = h.by_path[path].lock(); held && held->serves(st)) return held;
    // Opened without reading or writing anything: the lock is all it is for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        set_last_error_from_errno(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            set_last_error(error::kSharingViolation);
        else
            set_last_error_from_errno(err);
        return nullptr;
    }
    auto lock = std::make_shared<ProgramLock>(fd, st.st_dev, st.st_ino);
    h.by_path[path] = lock;
    return lock;
}

}  // namespace platform::hid
