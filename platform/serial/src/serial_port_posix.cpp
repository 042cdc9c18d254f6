// POSIX termios backend of SerialPort.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "custom_baud_linux.h"
#include "deadline.h"
#include "platform/serial_port.h"
#include "platform/system.h"

namespace platform::serial {

namespace {

struct BaudEntry {
    uint32_t baud;
    speed_t speed;
};

constexpr BaudEntry kBauds[] = {
    {50, B50},         {75, B75},         {110, B110},        {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},        {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},      {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400},  {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}};

bool speed_for(uint32_t baud, speed_t& out) {
    for (const auto& e : kBauds) {
        if (e.baud == baud) {
            out = e.speed;
            return true;
        }
    }
    return false;
}

uint32_t baud_for(speed_t speed) {
    for (const auto& e : kBauds) {
        if (e.speed == speed) return e.baud;
    }
    return 0;
}

}  // namespace

struct SerialPort::Impl {
    Impl(int port_fd, int cancel, std::string device_path)
        : fd(port_fd), cancel_fd(cancel), path(std::move(device_path)) {}
    ~Impl() {
        close();
        if (cancel_fd >= 0) ::close(cancel_fd);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void close();
    // Polls the port and the cancel signal: the port's revents, 0 on
    // time-out, -1 on error or cancel (last_error set).
    int poll_port(short events, int timeout_ms) const;
    long write_until(const void* buf, size_t n, int64_t deadline_ms);  // deadline < 0: none

    int fd = -1;
    int cancel_fd = -1;  // eventfd, readable once cancel_pending() ran
    std::atomic<bool> cancelled{false};
    std::string path;
    Timeouts timeouts{};
    uint32_t in_queue = 0;
    uint32_t out_queue = 0;
    bool is_pty = false;
    bool pty_settings_set = false;
    LineSettings pty_settings{};
};

namespace {
thread_local bool t_open_in_use = false;
}  // namespace

bool SerialPort::last_open_in_use() {
    return t_open_in_use;
}

std::unique_ptr<SerialPort> SerialPort::open(const std::string& name) {
    t_open_in_use = false;
    const std::string path = resolve_port_name(name);
    if (path.empty()) {
        set_last_error(error::kFileNotFound);
        return nullptr;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A line another program holds exclusively (TIOCEXCL) says EBUSY.
        t_open_in_use = errno == EBUSY;
        set_last_error_from_errno(errno);
        return nullptr;
    }
    if (!isatty(fd)) {
        ::close(fd);
        set_last_error(error::kNotATty);
        return nullptr;
    }
    // Exclusive like a COM port: the lock covers every opener that uses this
    // layer, and the kernel drops it when its process ends.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        t_open_in_use = err == EWOULDBLOCK;
        set_last_error_from_errno(err == EWOULDBLOCK ? EBUSY : err);
        return nullptr;
    }

    // A COM port hands over bytes untouched: no echo, no line editing, no
    // character translation.
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        tcsetattr(fd, TCSANOW, &tio);
    }
    // A port starts empty: what came while nobody held it is not this opener's.
    tcflush(fd, TCIOFLUSH);
    const int cancel_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancel_fd < 0) {
        set_last_error_from_errno(errno);
        ::close(fd);
        return nullptr;
    }
    set_last_error(error::kSuccess);
    auto impl = std::make_unique<Impl>(fd, cancel_fd, path);
    struct stat st {};
    // Unix98 pty slaves have majors 136 to 143.
    impl->is_pty = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
                   major(st.st_rdev) <= 143;
    // TIOCEXCL keeps other (unprivileged) programs off a real line. It stays
    // on a tty until its last close, and a simulator holds its pty open for
    // good, so on a pty it would outlive a client that was killed: there the
    // lock alone keeps openers apart.
    if (!impl->is_pty) ioctl(fd, TIOCEXCL);
    return std::unique_ptr<SerialPort>(new SerialPort(std::move(impl)));
}

SerialPort::SerialPort(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SerialPort::~SerialPort() = default;

void SerialPort::Impl::close() {
    if (fd < 0) return;
    if (!is_pty) ioctl(fd, TIOCNXCL);
    ::close(fd);
    fd = -1;
}

void SerialPort::close() {
    impl_->close();
}

bool SerialPort::is_open() const {
    return impl_->fd >= 0;
}

const std::string& SerialPort::path() const {
    return impl_->path;
}

uint32_t SerialPort::in_queue_size() const {
    return impl_->in_queue;
}

uint32_t SerialPort::out_queue_size() const {
    return impl_->out_queue;
}

void SerialPort::cancel_pending() {
    impl_->cancelled = true;
    const uint64_t one = 1;
    if (impl_->cancel_fd >= 0 && ::write(impl_->cancel_fd, &one, sizeof one) < 0) {
        // The flag alone still ends every wait at its next check.
    }
}

int SerialPort::Impl::poll_port(short events, int timeout_ms) const {
    pollfd p[2] = {{fd, events, 0}, {cancel_fd, POLLIN, 0}};
    const int64_t start = monotonic_ms();
    for (;;) {
        if (cancelled) {
            set_last_error(error::kOperationAborted);
            return -1;
        }
        int wait = timeout_ms;
        if (timeout_ms >= 0) wait = detail::remaining_ms(start + timeout_ms, monotonic_ms());
        int r = ::poll(p, 2, wait);
        if (r > 0 && p[0].revents) return p[0].revents;
        if (r > 0) continue;  // the cancel signal: reported at the top
        if (r == 0) return 0;
        if (errno != EINTR) {
            set_last_error_from_errno(errno);
            return -1;
        }
    }
}

bool SerialPort::set_queue_sizes(uint32_t in_bytes, uint32_t out_bytes) {
    if (impl_->fd < 0) return refuse(error::kInvalidHandle);
    impl_->in_queue = in_bytes;
    impl_->out_queue = out_bytes;
    return true;
}

bool SerialPort::get_settings(LineSettings& out) const {
    if (impl_->fd < 0) return refuse(error::kInvalidHandle);
    termios tio{};
    if (tcgetattr(impl_->fd, &tio) != 0) return refuse(set_last_error_from_errno(errno));
    out.baud = baud_for(cfgetospeed(&tio));
    if (out.baud == 0) out.baud = detail::get_baud(impl_->fd);
    switch (tio.c_cflag & CSIZE) {
        case CS5:
            out.byte_size = 5;
            break;
        case CS6:
            out.byte_size = 6;
            break;
        case CS7:
            out.byte_size = 7;
            break;
        default:
            out.byte_size = 8;
            break;
    }
    if (!(tio.c_cflag & PARENB)) {
        out.parity = Parity::None;
    } else if (tio.c_cflag & CMSPAR) {
        out.parity = (tio.c_cflag & PARODD) ? Parity::Mark : Parity::Space;
    } else {
        out.parity = (tio.c_cflag & PARODD) ? Parity::Odd : Parity::Even;
    }
    if (tio.c_cflag & CSTOPB) {
        out.stop_bits = out.byte_size == 5 ? StopBits::OnePointFive : StopBits::Two;
    } else {
        out.stop_bits = StopBits::One;
    }
    out.rts_cts = (tio.c_cflag & CRTSCTS) != 0;
    out.xon_xoff = (tio.c_iflag & IXON) != 0;
    // A pty forces 8 data bits without parity; report what was set, as a
    // virtual COM port driver does.
    if (impl_->is_pty && impl_->pty_settings_set) {
        out.byte_size = impl_->pty_settings.byte_size;
        out.parity = impl_->pty_settings.parity;
    }
    return true;
}

bool SerialPort::set_settings(const LineSettings& s) {
    if (impl_->fd < 0) return refuse(error::kInvalidHandle);
    speed_t speed{};
    const bool classic_speed = speed_for(s.baud, speed);
    if (s.baud == 0 || s.byte_size < 5 || s.byte_size > 8) return refuse(error::kInvalidParameter);
    termios tio{};
    if (tcgetattr(impl_->fd, &tio) != 0) return refuse(set_last_error_from_errno(errno));
    if (classic_speed) {
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
    }
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= kSizes[s.byte_size - 5];
    switch (s.parity) {
        case Parity::None:
            break;
        case Parity::Odd:
            tio.c_cflag |= PARENB | PARODD;
            break;
        case Parity::Even:
            tio.c_cflag |= PARENB;
            break;
        case Parity::Mark:
            tio.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case Parity::Space:
            tio.c_cflag |= PARENB | CMSPAR;
            break;
    }
    // A pty has no parity or byte size, and the kernel refuses requests to
    // change them once it has forced its own; the readback reports the request.
    if (impl_->is_pty) {
        tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR);
        tio.c_cflag |= CS8;
    }
    // POSIX has one or two stop bits; 1.5 is what a line with two sends at 5 data bits.
    if (s.stop_bits != StopBits::One) tio.c_cflag |= CSTOPB;
    if (s.rts_cts) tio.c_cflag |= CRTSCTS;
    if (s.xon_xoff) {
        tio.c_iflag |= IXON | IXOFF;
    } else {
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    }
    if (tcsetattr(impl_->fd, TCSANOW, &tio) != 0) return refuse(set_last_error_from_errno(errno));
    if (!classic_speed && !detail::set_custom_baud(impl_->fd, s.baud))
        return refuse(error::kInvalidParameter);
    impl_->pty_settings = s;
    impl_->pty_settings_set = true;
    return true;
}

bool SerialPort::get_timeouts(Timeouts& out) const {
    if (impl_->fd < 0) return refuse(error::kInvalidHandle);
    out = impl_->timeouts;
    return true;
}

bool SerialPort::set_timeouts(const Timeouts& timeouts) {
    if (impl_->fd < 0) return refuse(error::kInvalidHandle);
    impl_->timeouts = timeouts;
    return true;
}

bool SerialPort::purge(bool rx, bool tx) {
    if (impl_->fd < 0) return refuse(error::kInvalidHandle);
    if (!rx && !tx) return true;
    int which = rx && tx ? TCIOFLUSH : (rx ? TCIFLUSH : TCOFLUSH);
    if (tcflush(impl_->fd, which) != 0) return refuse(set_last_error_from_errno(errno));
    return true;
}

long SerialPort::read_available(void* buf, size_t n) {
    if (impl_->fd < 0) return fail_count(error::kInvalidHandle);
    if (n == 0) return 0;
    for (;;) {
        ssize_t r = ::read(impl_->fd, buf, n);
        if (r > 0) return static_cast<long>(r);
        if (r == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return 0;
        set_last_error_from_errno(errno);
        return -1;
    }
}

long SerialPort::read(void* buf, size_t n) {
    if (impl_->fd < 0) return fail_count(error::kInvalidHandle);
    const detail::ReadPlan plan = detail::plan_read(impl_->timeouts, n);
    if (plan.return_at_once) return read_available(buf, n);
    auto* out = static_cast<unsigned char*>(buf);
    size_t got = 0;
    const int64_t start = monotonic_ms();
    int64_t last_byte = -1;
    bool polled_ready = false;
    while (got < n) {
        long r = read_available(out + got, n - got);
        if (r < 0) return got > 0 ? static_cast<long>(got) : -1;
        if (r > 0) {
            got += static_cast<size_t>(r);
            last_byte = monotonic_ms();
            polled_ready = false;
            if (plan.return_first_bytes) break;
            continue;
        }
        // Readable, yet nothing to read: the line was hung up (unplugged).
        if (polled_ready) {
            if (got > 0) break;
            set_last_error(error::kGenFailure);
            return -1;
        }
        int wait = detail::next_read_wait_ms(plan, start, last_byte, monotonic_ms());
        if (wait == 0) break;
        int ev = impl_->poll_port(POLLIN, wait);
        if (ev < 0) return got > 0 ? static_cast<long>(got) : -1;
        polled_ready = ev != 0;
    }
    return static_cast<long>(got);
}

long SerialPort::write(const void* buf, size_t n) {
    const int64_t total = detail::write_total_ms(impl_->timeouts, n);
    return impl_->write_until(buf, n, total < 0 ? -1 : monotonic_ms() + total);
}

long SerialPort::write_for(const void* buf, size_t n, uint32_t limit_ms) {
    int64_t deadline = monotonic_ms() + limit_ms;
    const int64_t total = detail::write_total_ms(impl_->timeouts, n);
    if (total >= 0 && monotonic_ms() + total < deadline) deadline = monotonic_ms() + total;
    return impl_->write_until(buf, n, deadline);
}

long SerialPort::Impl::write_until(const void* buf, size_t n, int64_t deadline) {
    if (fd < 0) return fail_count(error::kInvalidHandle);
    const auto* in = static_cast<const unsigned char*>(buf);
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(fd, in + done, n - done);
        if (w > 0) {
            done += static_cast<size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN) {
            set_last_error_from_errno(errno);
            return done > 0 ? static_cast<long>(done) : -1;
        }
        int wait = deadline < 0 ? -1 : detail::remaining_ms(deadline, monotonic_ms());
        if (wait == 0) {
            set_last_error(error::kTimeout);
            break;
        }
        int ev = poll_port(POLLOUT, wait);
        if (ev < 0) return done > 0 ? static_cast<long>(done) : -1;
        if (ev != 0 && !(ev & POLLOUT) && (ev & (POLLHUP | POLLERR | POLLNVAL))) {
            set_last_error(error::kGenFailure);
            return done > 0 ? static_cast<long>(done) : -1;
        }
    }
    return static_cast<long>(done);
}

int SerialPort::wait_readable(int timeout_ms) {
    if (impl_->fd < 0) return fail_count(error::kInvalidHandle);
    int ev = impl_->poll_port(POLLIN, timeout_ms);
    if (ev < 0) return -1;
    if (ev == 0) return 0;
    // A hung-up line polls readable for ever; it counts as readable only
    // while bytes that came before the hang-up still wait.
    if ((ev & (POLLHUP | POLLERR | POLLNVAL)) && bytes_waiting() <= 0) {
        set_last_error(error::kGenFailure);
        return -1;
    }
    return 1;
}

long SerialPort::bytes_waiting() const {
    if (impl_->fd < 0) return fail_count(error::kInvalidHandle);
    int count = 0;
    if (ioctl(impl_->fd, FIONREAD, &count) != 0) {
        set_last_error_from_errno(errno);
        return -1;
    }
    return count;
}

namespace {
bool modem_line(int fd, int bit, bool on) {
    if (fd < 0) return refuse(error::kInvalidHandle);
    if (ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0)
        return refuse(set_last_error_from_errno(errno));
    return true;
}
}  // namespace

bool SerialPort::set_dtr(bool on) {
    return modem_line(impl_->fd, TIOCM_DTR, on);
}
bool SerialPort::set_rts(bool on) {
    return modem_line(impl_->fd, TIOCM_RTS, on);
}

}  // namespace platform::serial
