#include "tmx_reader/tmx_reader_sim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "line_speed.h"
#include "platform/pty.h"
#include "platform/serial_port_map.h"
#include "platform/system.h"
#include "qub_bridge/bounded_byte_queue.h"

namespace tmx_reader {

namespace ps = platform::serial;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFirstComNumber = 30;

// Forwards the bridge's calls to a device the simulator keeps.
class DeviceProxy : public qub_bridge::ByteStreamDevice {
  public:
    explicit DeviceProxy(TmxReaderDevice& device) : device_(device) {}
    void attach(qub_bridge::ByteSink& to_host) override { device_.attach(to_host); }
    void receive(const uint8_t* bytes, size_t count) override { device_.receive(bytes, count); }

  private:
    TmxReaderDevice& device_;
};

// The reader's bytes towards the pty, sent no faster than the line's speed,
// from a buffer of the bridge's size: a host that writes and never reads
// loses the oldest replies instead of piling them up.
class PacedSink : public qub_bridge::ByteSink {
  public:
    void send(const uint8_t* bytes, size_t count) override {
        {
            std::lock_guard lock(mutex_);
            queue_.push(bytes, count);
        }
        wake_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    qub_bridge::BoundedByteQueue queue_{qub_bridge::kMaxQueuedToHost};
};

}  // namespace

struct TmxReaderSim::Impl {
    SimOptions options;
    TmxReaderDevice device;
    std::unique_ptr<qub_bridge::QubBridge> bridge;
    std::unique_ptr<ps::Pty> pty;
    std::optional<ps::PortRegistration> registration;
    std::string port_name;
    PacedSink sink;
    std::atomic<bool> stop{false};
    std::thread reader, writer;

    explicit Impl(SimOptions o)
        : options(std::move(o)), device([&] {
              ReaderOptions r = options.reader;
              r.chunk_ends_frame = options.transport == Transport::Usb;
              return r;
          }()) {}

    bool start_usb(std::string* error) {
        bridge =
            qub_bridge::QubBridge::create(options.bridge, std::make_unique<DeviceProxy>(device));
        if (!bridge) {
            if (error)
                *error = "cannot register the bridge " + options.bridge.name + ": " +
                         platform::error_text(platform::last_error());
            return false;
        }
        return true;
    }

    bool start_serial(std::string* error) {
        pty = ps::Pty::create();
        if (!pty) {
            if (error)
                *error = "cannot make a pty: " + platform::error_text(platform::last_error());
            return false;
        }
        std::string name = options.port_name;
        std::string why;
        registration = ps::register_free_port(
            name, [](const std::string&) { return std::string("\\Device\\TmxSerial0"); },
            pty->slave_path(), kFirstComNumber, why);
        if (!registration) {
            if (error) *error = why;
            return false;
        }
        port_name = name;
        device.attach(sink);
        reader = std::thread([this] { read_loop(); });
        writer = std::thread([this] { write_loop(); });
        return true;
    }

    void read_loop() {
        uint8_t buf[512];
        const int gap = std::max(1, device.frame_gap_ms());
        while (!stop) {
            const long n = pty->read(buf, sizeof buf, device.frame_pending() ? gap : 50);
            if (n < 0) break;
            if (n == 0) {
                if (device.frame_pending()) device.line_quiet();
                continue;
            }
            device.receive(buf, static_cast<size_t>(n));
        }
    }

    uint32_t line_baud() const {
        if (options.baud) return options.baud;
        const uint32_t b = line_speed(pty->master_fd());
        return b ? b : 115200;
    }

    // Writes to a line whose client may never read: in slices, so that a stop
    // is seen at once, and what finds no room for a while is dropped as a
    // line without a listener drops it.
    void write_bounded(const uint8_t* bytes, size_t n) {
        constexpr int kSliceMs = 50;
        constexpr int kGiveUpMs = 1000;
        size_t done = 0;
        int stalled_ms = 0;
        while (done < n && !stop && stalled_ms < kGiveUpMs) {
            const long w = pty->write_for(bytes + done, n - done, kSliceMs);
            if (w < 0) return;
            done += static_cast<size_t>(w);
            stalled_ms = w > 0 ? 0 : stalled_ms + kSliceMs;
        }
    }

    // Sends what the reader queued, one byte time per byte (10 bits each).
    void write_loop() {
        std::unique_lock lock(sink.mutex_);
        while (!stop) {
            sink.wake_.wait(lock, [&] { return stop || !sink.queue_.empty(); });
            if (stop) break;
            const double bytes_per_ms = line_baud() / 10000.0;
            const auto start = Clock::now();
            size_t sent = 0;
            while (!sink.queue_.empty() && !stop) {
                const double elapsed =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                const size_t due = static_cast<size_t>(elapsed * bytes_per_ms) + 1;
                if (due > sent) {
                    std::vector<uint8_t> out(std::min(due - sent, sink.queue_.size()));
                    const size_t n = sink.queue_.take(out.data(), out.size());
                    lock.unlock();
                    write_bounded(out.data(), out.size());
                    lock.lock();
                    sent += n;
                    continue;
                }
                const double next_ms = static_cast<double>(sent) / bytes_per_ms;
                sink.wake_.wait_for(lock, std::chrono::microseconds(static_cast<long>(
                                              std::max(50.0, (next_ms - elapsed) * 1000.0))));
            }
        }
    }

    void stop_all() {
        {
            std::lock_guard lock(sink.mutex_);
            stop = true;
        }
        sink.wake_.notify_all();
        // The loops see the flag within one read slice; the pty goes after.
        if (reader.joinable()) reader.join();
        if (writer.joinable()) writer.join();
        if (pty) pty->close();
        registration.reset();
        pty.reset();
        bridge.reset();
    }
};

TmxReaderSim::TmxReaderSim(SimOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

TmxReaderSim::~TmxReaderSim() {
    stop();
}

bool TmxReaderSim::start(std::string* error) {
    if (running()) return true;
    impl_->stop = false;
    const bool ok = impl_->options.transport == Transport::Usb ? impl_->start_usb(error)
                                                               : impl_->start_serial(error);
    if (!ok) impl_->stop_all();
    return ok;
}

void TmxReaderSim::stop() {
    impl_->stop_all();
}

bool TmxReaderSim::running() const {
    return impl_->bridge || impl_->registration;
}

TmxReaderDevice& TmxReaderSim::device() {
    return impl_->device;
}

std::string TmxReaderSim::port_name() const {
    return impl_->port_name;
}

std::string TmxReaderSim::path() const {
    if (impl_->bridge) return impl_->bridge->path();
    return impl_->pty ? impl_->pty->slave_path() : std::string();
}

qub_bridge::QubBridge* TmxReaderSim::bridge() {
    return impl_->bridge.get();
}

}  // namespace tmx_reader
