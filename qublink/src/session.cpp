#include "session.h"

#include <algorithm>
#include <chrono>

#include "module_settings.h"
#include "platform/system.h"
#include "report_layout.h"

namespace qublink {

namespace hid = platform::hid;

namespace {

uint32_t elapsed_since(uint32_t start) {
    return platform::tick_ms() - start;
}

}  // namespace

QubSession::QubSession(std::shared_ptr<hid::Device> device, const QubDevice& record,
                       std::string path)
    : device_(std::move(device)),
      handle_(record.Handle),
      vendor_id_(record.VendorId),
      product_id_(record.ProductId),
      feature_length_(record.FeatureReportLength),
      input_length_(record.InputReportLength),
      output_length_(record.OutputReportLength),
      path_(std::move(path)),
      read_timeout_(record.ReadTimeout),
      write_timeout_(record.WriteTimeout),
      input_report_(record.InputReportLength, 0) {}

QubSession::~QubSession() {
    end();
}

bool QubSession::start_reader() {
    {
        std::lock_guard lock(pause_lock_);
        reader_ended_ = false;
    }
    try {
        reader_ = std::thread([this] {
            // Above normal where granted; without the privilege the reader
            // runs at normal priority, which only costs latency.
            platform::raise_thread_priority();
            reader_loop();
        });
    } catch (const std::system_error&) {
        std::lock_guard lock(pause_lock_);
        reader_ended_ = true;
        return false;
    }
    return true;
}

void QubSession::end() {
    ended_.store(true);
    stop_.store(true);
    // Wake every wait so that running calls see the flag now.
    {
        std::lock_guard lock(pause_lock_);
        pause_changed_.notify_all();
    }
    {
        std::lock_guard lock(ring_lock_);
        ring_filled_.notify_all();
    }
    interrupt_reader();
    if (reader_.joinable()) reader_.join();
    // A write checks ended_ under the lock before it issues a report, and
    // lets its own reference go within one slice.
    std::lock_guard lock(write_lock_);
    device_.reset();
}

bool QubSession::device_answers() {
    std::lock_guard lock(write_lock_);
    if (ended_.load()) return false;
    uint32_t count = 0;
    return hid::get_input_buffer_count(device_.get(), count);
}

void QubSession::copy_timeouts(const QubDevice& record) {
    read_timeout_.store(record.ReadTimeout);
    write_timeout_.store(record.WriteTimeout);
}

QubSession::Counters QubSession::counters() {
    std::lock_guard lock(ring_lock_);
    return {ring_.stored_bytes(), ring_.overwritten_bytes(), input_reports_.load()};
}

// Reader thread: keeps one read waiting at all times and appends the
// payload of every input report to the ring. It never waits on a consumer:
// a full ring overwrites its oldest bytes instead.
void QubSession::reader_loop() {
    while (!stop_.load()) {
        reader_pause_point();
        if (stop_.load()) break;
        std::fill(input_report_.begin(), input_report_.end(), 0);
        long n = hid::read_input_report(device_.get(), input_report_.data(), input_report_.size(),
                                        kReaderPollMs);
        if (n < 0) {
            reader_error_.store(platform::last_error() ? platform::last_error()
                                                       : platform::error::kGenFailure);
            stop_.store(true);
            break;
        }
        if (n == 0) {
            pending_input_.store(0);  // a slice passed without input
            continue;
        }
        pending_input_.fetch_add(1);
        input_reports_.fetch_add(1);
        // A short report carries no more than the bytes that came, whatever
        // its count byte says.
        store(input_report_.data(), static_cast<size_t>(n));
    }
    std::lock_guard lock(pause_lock_);
    reader_ended_ = true;
    pause_changed_.notify_all();
}

void QubSession::store(const uint8_t* report, size_t received) {
    InputPayload payload = unpack_input_report(report, std::min(received, input_report_.size()));
    if (payload.size == 0) return;
    std::lock_guard lock(ring_lock_);
    ring_.store(payload.data, payload.size);
    ring_filled_.notify_all();
}

void QubSession::reader_pause_point() {
    std::unique_lock lock(pause_lock_);
    if (!pause_requested_) return;
    reader_paused_ = true;
    pause_changed_.notify_all();
    pause_changed_.wait(lock, [this] { return !pause_requested_ || stop_.load(); });
    reader_paused_ = false;
}

void QubSession::pause_reader() {
    {
        std::lock_guard lock(pause_lock_);
        pause_requested_ = true;
    }
    // The reader's read returns at once without taking a report, so the
    // reader stops at its pause point instead of at the end of its slice.
    // Should it get there first, the request ends one later read early,
    // which costs nothing.
    interrupt_reader();
    std::unique_lock lock(pause_lock_);
    pause_changed_.wait(lock, [this] { return reader_paused_ || reader_ended_; });
}

void QubSession::interrupt_reader() {
    std::lock_guard lock(write_lock_);
    if (device_) hid::interrupt_read(device_.get());
}

void QubSession::resume_reader() {
    std::lock_guard lock(pause_lock_);
    pause_requested_ = false;
    pause_changed_.notify_all();
}

uint32_t QubSession::stopped_result() const {
    if (ended_.load()) return QUB_ERROR_NO_DEVICE;  // the handle has no session any more
    uint32_t reader_error = reader_error_.load();
    return reader_error != 0 ? reader_error : platform::error::kGenFailure;
}

uint32_t QubSession::read(uint8_t* buffer, int count, int* got) {
    *got = 0;
    if (count == 0) return QUB_OK;
    const uint32_t start = platform::tick_ms();
    const uint32_t timeout = read_timeout_.load();
    size_t delivered = 0;
    const auto wanted = static_cast<size_t>(count);
    bool timed_out = false;
    bool ended = false;
    std::unique_lock lock(ring_lock_);
    while (delivered < wanted && !timed_out && !ended) {
        bool found_empty = false;
        delivered += ring_.take(buffer + delivered, wanted - delivered, found_empty);
        if (elapsed_since(start) > timeout) timed_out = true;
        // A reader stopped by a failed read lets the call run to its
        // time-out; an ended session ends the call at once.
        ended = ended_.load();
        if (found_empty && !timed_out && !ended) {
            ring_filled_.wait_for(lock, std::chrono::milliseconds(kReadIdleWaitMs),
                                  [this] { return ring_.unread() > 0 || ended_.load(); });
        }
    }
    lock.unlock();
    *got = static_cast<int>(delivered);
    if (delivered == wanted) return QUB_OK;
    if (ended) return QUB_ERROR_NO_DEVICE;
    uint32_t reader_error = reader_error_.load();
    return reader_error != 0 ? reader_error : QUB_ERROR_READ_TIMEOUT;
}

uint32_t QubSession::write_report(const std::vector<uint8_t>& report, uint32_t start,
                                  uint32_t timeout) {
    // The wait for room runs without the write lock, on a reference that
    // keeps the device until this call sees the session end (one slice at
    // most); only issuing the report (and waiting for its transfer, up to
    // kReportTransferMs) holds the lock. So a bridge that takes no report
    // lets the unplug sweep and ClearQubBuffer in at once, one that stalls a
    // transfer within that limit.
    std::shared_ptr<hid::Device> device;
    {
        std::lock_guard lock(write_lock_);
        if (ended_.load()) return stopped_result();
        device = device_;
    }
    for (;;) {
        if (stop_.load()) return stopped_result();
        // Each slice waits only for what is left of the time-out.
        uint32_t used = elapsed_since(start);
        int slice =
            used < timeout ? static_cast<int>(std::min<uint32_t>(timeout - used, kWritePollMs)) : 1;
        long written = -1;
        uint32_t error = platform::error::kTimeout;
        if (hid::wait_output_ready(device.get(), slice)) {
            std::lock_guard lock(write_lock_);
            if (ended_.load()) return stopped_result();
            written = hid::write_output_report(device.get(), report.data(), report.size(),
                                               kReportTransferMs);
            if (written < 0) error = platform::last_error();
        } else {
            error = platform::last_error();
        }
        if (written >= 0)
            return static_cast<size_t>(written) == report.size() ? QUB_OK
                                                                 : platform::error::kGenFailure;
        if (error != platform::error::kTimeout)
            return error != 0 ? error : platform::error::kGenFailure;
        if (elapsed_since(start) >= timeout) return QUB_ERROR_WRITE_TIMEOUT;
    }
}

uint32_t QubSession::write(const uint8_t* buffer, int count, int* sent) {
    pending_input_.store(0);
    const uint32_t start = platform::tick_ms();
    const uint32_t timeout = write_timeout_.load();
    *sent = 0;
    if (count == 0) return QUB_OK;
    // A report length cut to its low 8 bits can leave no room for payload.
    if (output_payload_capacity(output_length_) == 0) return QUB_ERROR_INVALID_PARAMETER;
    size_t done = 0;
    const auto total = static_cast<size_t>(count);
    uint32_t result = QUB_OK;
    // This call's own report: the write lock is let go while the report waits.
    std::vector<uint8_t> report(output_length_, 0);
    while (done < total) {
        // A stopped session takes no further report.
        if (stop_.load()) {
            result = stopped_result();
            break;
        }
        if (!kInputSafeWhileWriting) {
            while (pending_input_.load() > 0 && !stop_.load()) platform::sleep_ms(kWriteGatePollMs);
        }
        const size_t k =
            pack_output_report(buffer + done, total - done, report.data(), report.size());
        result = write_report(report, start, timeout);
        if (result != QUB_OK) break;
        done += k;
        if (elapsed_since(start) > timeout) break;
    }
    *sent = static_cast<int>(done);
    if (result == QUB_OK && done < total) result = QUB_ERROR_WRITE_TIMEOUT;
    return result;
}

// Empties the ring and the system's input queue while the reader is held
// where it has no report in hand, so nothing received before the call
// survives it and nothing received after it is lost.
uint32_t QubSession::clear() {
    pause_reader();
    {
        std::lock_guard lock(ring_lock_);
        ring_.clear();
    }
    bool flushed = false;
    {
        std::lock_guard lock(write_lock_);
        flushed = !ended_.load() && hid::flush_input_queue(device_.get());
    }
    resume_reader();
    return flushed ? QUB_OK : QUB_ERROR_FLUSH;
}

}  // namespace qublink
