// A serial port opened like a Windows COM port: exclusively, raw, with the
// Windows meaning of the time-outs. One backend per system behind an opaque
// implementation: termios on POSIX (real ttys and pseudo-terminals), the
// communications API on Windows.
//
// A finished write means the operating system has the bytes, not that they
// have left the wire.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::serial {

enum class Parity : uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits : uint8_t { One = 0, OnePointFive = 1, Two = 2 };

// The line settings of a port, in the spirit of a DCB.
struct LineSettings {
    uint32_t baud = 9600;
    uint8_t byte_size = 8;  // 5 to 8
    Parity parity = Parity::None;
    StopBits stop_bits = StopBits::One;
    bool rts_cts = false;   // hardware flow control
    bool xon_xoff = false;  // software flow control
};

// Time-outs with the Windows meaning, in milliseconds.
//  read: a read of n bytes returns when n bytes arrived, when more than
//        `read_interval` passes between two bytes (after the first), or when
//        `read_total_multiplier * n + read_total_constant` has passed since the
//        call. Both totals 0: no total limit. Interval 0: not used. Interval
//        kMaxTimeout with both totals 0: return at once with what is there.
//  write: returns when all bytes were taken, or when
//        `write_total_multiplier * n + write_total_constant` passed (0 and 0:
//        no limit).
struct Timeouts {
    static constexpr uint32_t kMaxTimeout = 0xFFFFFFFFu;
    uint32_t read_interval = 0;
    uint32_t read_total_multiplier = 0;
    uint32_t read_total_constant = 0;
    uint32_t write_total_multiplier = 0;
    uint32_t write_total_constant = 0;
};

class SerialPort {
  public:
    // Opens a port by name: a port-map name ("COM3", "ttyUSB0"), the same in
    // the device-namespace form ("\\.\COM3"), a name with a trailing colon
    // ("COM1:"), or an absolute device path. Returns null on failure with
    // platform::last_error() set: kFileNotFound for a missing port,
    // kAccessDenied while another opener holds it, kNotATty for a device
    // that is not a serial line.
    static std::unique_ptr<SerialPort> open(const std::string& name);
    // After a failed open on this thread: whether the port is held by another
    // program, as far as the system tells it (this layer's lock, or the
    // system's "busy"), rather than missing or forbidden to us.
    static bool last_open_in_use();

    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Releases the device. Later calls fail with kInvalidHandle.
    void close();
    bool is_open() const;
    const std::string& path() const;

    // Driver queue sizes. A driver that sizes its own queues (POSIX) keeps
    // the request and reports it back so that callers see what they asked for.
    bool set_queue_sizes(uint32_t in_bytes, uint32_t out_bytes);
    uint32_t in_queue_size() const;
    uint32_t out_queue_size() const;

    // On a pseudo-terminal, which keeps no byte size or parity, the byte size
    // and parity read back are the ones last set through this object.
    bool get_settings(LineSettings& out) const;
    bool set_settings(const LineSettings& settings);
    bool get_timeouts(Timeouts& out) const;
    bool set_timeouts(const Timeouts& timeouts);

    // Discards what waits in the receive and/or transmit queue.
    bool purge(bool rx, bool tx);

    // Reads up to n bytes under the time-outs. Returns the number read (0 when
    // the time-out passed with nothing), or -1 on an error (last_error set;
    // kGenFailure when the device went away).
    long read(void* buf, size_t n);
    // Reads what is there now, up to n bytes, without waiting.
    long read_available(void* buf, size_t n);
    // Writes under the write time-out. Returns the number written; a short
    // count means the time-out passed (last_error kTimeout). -1 on an error.
    long write(const void* buf, size_t n);
    // The same, but gives up after `limit_ms` at the latest (or earlier, when
    // the port's write time-out is shorter).
    long write_for(const void* buf, size_t n, uint32_t limit_ms);

    // Waits until a byte can be read. 1: readable, 0: time-out, -1: error
    // (including the far end gone). timeout_ms < 0 waits without limit.
    int wait_readable(int timeout_ms);
    // Bytes waiting in the receive queue, -1 on error.
    long bytes_waiting() const;

    bool set_dtr(bool on);
    bool set_rts(bool on);

    // Ends every wait in progress on this port, and every later one, with
    // kOperationAborted, without releasing the device: a thread stuck in a
    // write the line never takes gets free before the port goes away. May be
    // called from any thread.
    void cancel_pending();

    struct Impl;  // the backend's handles and state

  private:
    explicit SerialPort(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Resolves a port name as open() does; returns the device path, or an empty
// string when the name names no device. On Windows a "COM<n>" name that the
// map does not list resolves to "\\.\COM<n>" all the same, and open() tells
// whether a port is there.
std::string resolve_port_name(const std::string& name);

}  // namespace platform::serial
