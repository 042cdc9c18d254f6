// Pseudo-terminal pairs for simulated serial devices.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/pty.h"
#include "platform/system.h"

namespace platform::serial {

std::unique_ptr<Pty> Pty::create() {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        set_last_error_from_errno(errno);
        return nullptr;
    }
    // Non-blocking, so that a write can wait for room with a bound: a
    // client that never reads must not hold the simulator's writer.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        set_last_error_from_errno(errno);
        ::close(master);
        return nullptr;
    }
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        set_last_error_from_errno(errno);
        ::close(master);
        return nullptr;
    }
    // Raw from the start, so nothing written before a client opens the port
    // is echoed or translated.
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B38400);
        cfsetospeed(&tio, B38400);
        tcsetattr(slave, TCSANOW, &tio);
    }
    return std::unique_ptr<Pty>(new Pty(master, slave, name));
}

Pty::Pty(int master, int slave, std::string path)
    : master_(master), slave_keepalive_(slave), slave_path_(std::move(path)) {}

Pty::~Pty() {
    close();
}

void Pty::close() {
    if (slave_keepalive_ >= 0) ::close(slave_keepalive_);
    if (master_ >= 0) ::close(master_);
    slave_keepalive_ = master_ = -1;
}

bool Pty::write_all(const void* buf, size_t n) {
    const auto* p = static_cast<const unsigned char*>(buf);
    while (n > 0) {
        if (master_ < 0) return false;
        ssize_t w = ::write(master_, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd out{master_, POLLOUT, 0};
                ::poll(&out, 1, -1);
                continue;
            }
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

long Pty::write_for(const void* buf, size_t n, int timeout_ms) {
    const auto* p = static_cast<const unsigned char*>(buf);
    size_t done = 0;
    const int64_t deadline = monotonic_ms() + timeout_ms;
    while (done < n) {
        if (master_ < 0) return -1;
        const ssize_t w = ::write(master_, p + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN) return done > 0 ? static_cast<long>(done) : -1;
        const int64_t left = deadline - monotonic_ms();
        if (left <= 0) break;
        pollfd out{master_, POLLOUT, 0};
        if (::poll(&out, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
    }
    return static_cast<long>(done);
}

long Pty::read(void* buf, size_t n, int timeout_ms) {
    if (master_ < 0) return -1;
    pollfd p{master_, POLLIN, 0};
    int r = ::poll(&p, 1, timeout_ms);
    if (r < 0) return errno == EINTR ? 0 : -1;
    if (r == 0) return 0;
    if (!(p.revents & POLLIN)) return (p.revents & (POLLERR | POLLNVAL)) ? -1 : 0;
    ssize_t got = ::read(master_, buf, n);
    if (got < 0) return (errno == EINTR || errno == EAGAIN) ? 0 : -1;
    return static_cast<long>(got);
}

}  // namespace platform::serial
