// Windows backend of SerialPort: a COM port opened for overlapped I/O, whose
// waits also end on a cancel event. The driver applies the read time-outs
// (COMMTIMEOUTS have the meaning the interface gives them); write limits are
// kept here, so that write_for can cut a write short of the port's own.
#include <windows.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>

#include "deadline.h"
#include "platform/serial_port.h"
#include "platform/system.h"
#include "platform/win32_text.h"

namespace platform::serial {

namespace {

// How often wait_readable looks at the receive queue.
constexpr DWORD kReadablePollMs = 2;

}  // namespace

struct SerialPort::Impl {
    Impl(HANDLE port, HANDLE lock, HANDLE cancel, std::string device_path)
        : handle(port), opener_lock(lock), cancel_event(cancel), path(std::move(device_path)) {}
    ~Impl() {
        close();
        CloseHandle(cancel_event);
        if (read_event) CloseHandle(read_event);
        if (write_event) CloseHandle(write_event);
    }
    bool ready() const { return read_event && write_event; }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void close() {
        if (handle == INVALID_HANDLE_VALUE) return;
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
        CloseHandle(opener_lock);
        opener_lock = nullptr;
    }
    bool open() const { return handle != INVALID_HANDLE_VALUE; }

    // Sets the driver's time-outs when they differ from the ones in force.
    // A read on one thread and a write on another may both ask.
    bool use_timeouts(const COMMTIMEOUTS& wanted) {
        std::lock_guard lock(timeouts_mutex);
        if (in_force_set && std::memcmp(&wanted, &in_force, sizeof wanted) == 0) return true;
        COMMTIMEOUTS t = wanted;
        if (!SetCommTimeouts(handle, &t)) return false;
        in_force = wanted;
        in_force_set = true;
        return true;
    }

    // Runs one overlapped read or write to its end, to the cancel event, or
    // to `limit_ms` (INFINITE: none). Returns the bytes moved, -1 on error.
    long transfer(bool reading, void* buf, DWORD n, DWORD limit_ms);

    HANDLE handle = INVALID_HANDLE_VALUE;
    HANDLE opener_lock = nullptr;   // see take_opener_lock()
    HANDLE cancel_event = nullptr;  // manual reset, set by cancel_pending()
    // One event per direction: a read and a write may run at once.
    HANDLE read_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE write_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::mutex timeouts_mutex;
    std::atomic<bool> cancelled{false};
    std::string path;
    Timeouts timeouts{};
    COMMTIMEOUTS in_force{};
    bool in_force_set = false;
    uint32_t in_queue = 0;
    uint32_t out_queue = 0;
};

namespace {

// One opener at a time, as a COM port has. The system's serial drivers refuse
// a second open by themselves, but not every driver does (Wine's does not):
// a named object per port, which ends with its holder's process, keeps the
// openers of this layer apart everywhere. Null with kAccessDenied while
// another opener holds it.
HANDLE take_opener_lock(const std::string& path) {
    std::string name = "Local\\uhf-tools-serial-";
    for (char c : path.substr(path.rfind('\\') + 1))
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    HANDLE lock = CreateEventW(nullptr, TRUE, FALSE, to_wide(name).c_str());
    if (!lock) {
        set_last_error_from_system();
        return nullptr;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(lock);
        set_last_error(error::kAccessDenied);
        return nullptr;
    }
    return lock;
}

// The characters and limits of XON/XOFF flow control, which the driver
// uses once fOutX or fInX asks for it. A DCB whose XON and XOFF characters
// are equal is refused by SetCommState, also with the flow control off.
void use_flow_control_characters(DCB& dcb) {
    constexpr char kXon = 0x11;   // DC1
    constexpr char kXoff = 0x13;  // DC3
    dcb.XonChar = kXon;
    dcb.XoffChar = kXoff;
    // Free bytes of the input queue at which XOFF goes out, and bytes held
    // at which XON follows; drivers that have none set take these.
    if (dcb.XonLim == 0) dcb.XonLim = 128;
    if (dcb.XoffLim == 0) dcb.XoffLim = 128;
}

// An error on a port that was open: the device went away, unless a cancel
// or a time-out says otherwise.
long device_failure() {
    const DWORD err = GetLastError();
    if (err == ERROR_OPERATION_ABORTED) return fail_count(error::kOperationAborted);
    return fail_count(error::kGenFailure);
}

}  // namespace

long SerialPort::Impl::transfer(bool reading, void* buf, DWORD n, DWORD limit_ms) {
    if (cancelled) return fail_count(error::kOperationAborted);
    const HANDLE io_event = reading ? read_event : write_event;
    OVERLAPPED ov{};
    ResetEvent(io_event);
    ov.hEvent = io_event;
    DWORD done = 0;
    const BOOL started =
        reading ? ReadFile(handle, buf, n, &done, &ov) : WriteFile(handle, buf, n, &done, &ov);
    if (!started && GetLastError() != ERROR_IO_PENDING) return device_failure();
    const HANDLE waits[2] = {io_event, cancel_event};
    const DWORD r = WaitForMultipleObjects(2, waits, FALSE, limit_ms);
    const bool ended_early = r != WAIT_OBJECT_0;
    if (ended_early) CancelIoEx(handle, &ov);
    const BOOL finished = GetOverlappedResult(handle, &ov, &done, TRUE);
    if (r == WAIT_OBJECT_0 + 1 || cancelled) {
        if (done > 0) return static_cast<long>(done);
        return fail_count(error::kOperationAborted);
    }
    if (r == WAIT_TIMEOUT) {
        set_last_error(error::kTimeout);
        return static_cast<long>(done);
    }
    if (!finished) {
        if (done > 0) return static_cast<long>(done);
        // Some drivers (Wine's) end a read whose time-out passed with an error.
        const DWORD err = GetLastError();
        if (err == ERROR_TIMEOUT || err == ERROR_SEM_TIMEOUT) return 0;
        return device_failure();
    }
    return static_cast<long>(done);
}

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
    HANDLE lock = take_opener_lock(path);
    if (!lock) {
        t_open_in_use = last_error() == error::kAccessDenied;
        return nullptr;
    }
    // No sharing: a COM port has one opener at a time.
    HANDLE handle = CreateFileW(to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Windows refuses a COM port that another program holds with
        // ERROR_ACCESS_DENIED, other devices with a sharing violation.
        const DWORD err = GetLastError();
        t_open_in_use = err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED;
        set_last_error_from_system();
        CloseHandle(lock);
        return nullptr;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) {
        CloseHandle(handle);
        CloseHandle(lock);
        set_last_error(error::kNotATty);
        return nullptr;
    }
    // A COM port hands over bytes untouched: binary, no flow control, no
    // character translation.
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    use_flow_control_characters(dcb);
    if (!SetCommState(handle, &dcb)) {
        set_last_error_from_system();
        CloseHandle(handle);
        CloseHandle(lock);
        return nullptr;
    }
    // A port starts empty: what came while nobody held it is not this opener's.
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!cancel) {
        set_last_error_from_system();
        CloseHandle(handle);
        CloseHandle(lock);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(handle, lock, cancel, path);
    if (!impl->ready()) {
        set_last_error_from_system();
        return nullptr;  // the implementation closes what it holds
    }
    set_last_error(error::kSuccess);
    return std::unique_ptr<SerialPort>(new SerialPort(std::move(impl)));
}

SerialPort::SerialPort(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SerialPort::~SerialPort() = default;

void SerialPort::close() {
    impl_->close();
}

bool SerialPort::is_open() const {
    return impl_->open();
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
    SetEvent(impl_->cancel_event);
}

bool SerialPort::set_queue_sizes(uint32_t in_bytes, uint32_t out_bytes) {
    if (!impl_->open()) return refuse(error::kInvalidHandle);
    // Drivers may keep their own sizes; the request is what is reported.
    SetupComm(impl_->handle, in_bytes, out_bytes);
    impl_->in_queue = in_bytes;
    impl_->out_queue = out_bytes;
    return true;
}

bool SerialPort::get_settings(LineSettings& out) const {
    if (!impl_->open()) return refuse(error::kInvalidHandle);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(impl_->handle, &dcb)) return refuse(set_last_error_from_system());
    out.baud = dcb.BaudRate;
    out.byte_size = dcb.ByteSize;
    switch (dcb.Parity) {
        case ODDPARITY:
            out.parity = Parity::Odd;
            break;
        case EVENPARITY:
            out.parity = Parity::Even;
            break;
        case MARKPARITY:
            out.parity = Parity::Mark;
            break;
        case SPACEPARITY:
            out.parity = Parity::Space;
            break;
        default:
            out.parity = Parity::None;
            break;
    }
    out.stop_bits = dcb.StopBits == ONE5STOPBITS
                        ? StopBits::OnePointFive
                        : (dcb.StopBits == TWOSTOPBITS ? StopBits::Two : StopBits::One);
    out.rts_cts = dcb.fOutxCtsFlow && dcb.fRtsControl == RTS_CONTROL_HANDSHAKE;
    out.xon_xoff = dcb.fOutX && dcb.fInX;
    return true;
}

bool SerialPort::set_settings(const LineSettings& s) {
    if (!impl_->open()) return refuse(error::kInvalidHandle);
    if (s.baud == 0 || s.byte_size < 5 || s.byte_size > 8) return refuse(error::kInvalidParameter);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(impl_->handle, &dcb)) return refuse(set_last_error_from_system());
    dcb.BaudRate = s.baud;
    dcb.ByteSize = s.byte_size;
    static constexpr BYTE kParities[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
    dcb.Parity = kParities[static_cast<int>(s.parity)];
    dcb.fParity = s.parity != Parity::None;
    static constexpr BYTE kStops[] = {ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS};
    dcb.StopBits = kStops[static_cast<int>(s.stop_bits)];
    dcb.fOutxCtsFlow = s.rts_cts;
    dcb.fRtsControl = s.rts_cts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.fOutX = s.xon_xoff;
    dcb.fInX = s.xon_xoff;
    use_flow_control_characters(dcb);
    if (!SetCommState(impl_->handle, &dcb)) return refuse(set_last_error_from_system());
    return true;
}

bool SerialPort::get_timeouts(Timeouts& out) const {
    if (!impl_->open()) return refuse(error::kInvalidHandle);
    out = impl_->timeouts;
    return true;
}

bool SerialPort::set_timeouts(const Timeouts& timeouts) {
    if (!impl_->open()) return refuse(error::kInvalidHandle);
    impl_->timeouts = timeouts;
    return true;
}

bool SerialPort::purge(bool rx, bool tx) {
    if (!impl_->open()) return refuse(error::kInvalidHandle);
    if (!rx && !tx) return true;
    DWORD flags = 0;
    if (rx) flags |= PURGE_RXCLEAR;
    if (tx) flags |= PURGE_TXCLEAR;
    if (!PurgeComm(impl_->handle, flags)) return refuse(set_last_error_from_system());
    return true;
}

long SerialPort::read_available(void* buf, size_t n) {
    if (!impl_->open()) return fail_count(error::kInvalidHandle);
    if (n == 0) return 0;
    // Only what the queue holds is asked for, so the read cannot wait, also
    // with a driver that waits where MAXDWORD/0/0 should return at once
    // (Wine's does).
    const long waiting = bytes_waiting();
    if (waiting <= 0) return waiting;
    const COMMTIMEOUTS at_once{MAXDWORD, 0, 0, 0, 0};
    if (!impl_->use_timeouts(at_once)) return device_failure();
    const DWORD want = static_cast<DWORD>(static_cast<size_t>(waiting) < n ? waiting : n);
    return impl_->transfer(true, buf, want, INFINITE);
}

long SerialPort::read(void* buf, size_t n) {
    if (!impl_->open()) return fail_count(error::kInvalidHandle);
    if (n == 0) return 0;
    const Timeouts& t = impl_->timeouts;
    if (detail::plan_read(t, n).return_at_once) return read_available(buf, n);
    const COMMTIMEOUTS wanted{t.read_interval, t.read_total_multiplier, t.read_total_constant, 0,
                              0};
    if (!impl_->use_timeouts(wanted)) return device_failure();
    const long got = impl_->transfer(true, buf, static_cast<DWORD>(n), INFINITE);
    if (got >= 0) set_last_error(error::kSuccess);
    return got;
}

long SerialPort::write(const void* buf, size_t n) {
    const int64_t total = detail::write_total_ms(impl_->timeouts, n);
    return write_for(buf, n, total < 0 ? INFINITE - 1 : static_cast<uint32_t>(total));
}

long SerialPort::write_for(const void* buf, size_t n, uint32_t limit_ms) {
    if (!impl_->open()) return fail_count(error::kInvalidHandle);
    if (n == 0) return 0;
    int64_t limit = limit_ms;
    const int64_t total = detail::write_total_ms(impl_->timeouts, n);
    if (total >= 0 && total < limit) limit = total;
    // No driver limit on writes; the wait below is the limit.
    const Timeouts& t = impl_->timeouts;
    const COMMTIMEOUTS wanted{t.read_interval, t.read_total_multiplier, t.read_total_constant, 0,
                              0};
    if (!impl_->use_timeouts(wanted)) return device_failure();
    const DWORD wait = limit >= INFINITE - 1 ? INFINITE : static_cast<DWORD>(limit);
    return impl_->transfer(false, const_cast<void*>(buf), static_cast<DWORD>(n), wait);
}

int SerialPort::wait_readable(int timeout_ms) {
    if (!impl_->open()) return fail_count(error::kInvalidHandle);
    const int64_t start = monotonic_ms();
    for (;;) {
        if (impl_->cancelled) return fail_count(error::kOperationAborted);
        const long waiting = bytes_waiting();
        if (waiting < 0) return -1;
        if (waiting > 0) return 1;
        DWORD step = kReadablePollMs;
        if (timeout_ms >= 0) {
            const int left = detail::remaining_ms(start + timeout_ms, monotonic_ms());
            if (left == 0) return 0;
            if (static_cast<DWORD>(left) < step) step = static_cast<DWORD>(left);
        }
        // The cancel event is the pause: a cancel ends the wait at once.
        WaitForSingleObject(impl_->cancel_event, step);
    }
}

long SerialPort::bytes_waiting() const {
    if (!impl_->open()) return fail_count(error::kInvalidHandle);
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(impl_->handle, &errors, &status)) return fail_count(error::kGenFailure);
    return static_cast<long>(status.cbInQue);
}

bool SerialPort::set_dtr(bool on) {
    if (!impl_->open()) return refuse(error::kInvalidHandle);
    if (!EscapeCommFunction(impl_->handle, on ? SETDTR : CLRDTR))
        return refuse(set_last_error_from_system());
    return true;
}

bool SerialPort::set_rts(bool on) {
    if (!impl_->open()) return refuse(error::kInvalidHandle);
    if (!EscapeCommFunction(impl_->handle, on ? SETRTS : CLRRTS))
        return refuse(set_last_error_from_system());
    return true;
}

}  // namespace platform::serial
