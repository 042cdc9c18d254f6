// QubSession: one open bridge with its reader thread, receive ring and
// locks. Created by ConnectQub; destroyed by DisconnectQub, by the sweep for
// unplugged devices, or when the library is unloaded.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/hid.h"
#include "qublink/qublink.h"
#include "receive_ring.h"

namespace qublink {

class QubSession {
  public:
    // Copies identifiers, report lengths and time-outs from the record.
    QubSession(std::shared_ptr<platform::hid::Device> device, const QubDevice& record,
               std::string path);
    ~QubSession();
    QubSession(const QubSession&) = delete;
    QubSession& operator=(const QubSession&) = delete;

    // Starts the reader thread; false when the system refused the thread.
    bool start_reader();
    // Ends the session: calls running on it give up, the reader ends and the
    // device is closed at once, even while other threads still hold a
    // reference. Idempotent.
    void end();

    QubHandle handle() const { return handle_; }
    const std::string& path() const { return path_; }
    // Whether the device still answers (false once it was unplugged).
    bool device_answers();

    void copy_timeouts(const QubDevice& record);

    // The transfer calls on an existing session.
    uint32_t read(uint8_t* buffer, int count, int* got);
    uint32_t write(const uint8_t* buffer, int count, int* sent);
    uint32_t clear();

    struct Counters {
        uint64_t stored_bytes;
        uint64_t overwritten_bytes;
        uint64_t input_reports;
    };
    Counters counters();

  private:
    // What a call that gave up because of the stop flag returns.
    uint32_t stopped_result() const;
    // One output report, waited for in slices until it is taken, the
    // time-out runs out or the session stops; write_lock_ is held only
    // while the report is issued.
    uint32_t write_report(const std::vector<uint8_t>& report, uint32_t start, uint32_t timeout);
    void reader_loop();
    // Stores the payload of an input report of which `received` bytes came.
    void store(const uint8_t* report, size_t received);
    // Holds the reader at a point where it neither holds a lock nor an
    // input report that it has not stored yet.
    void pause_reader();
    void resume_reader();
    // Ends the reader's current wait for an input report.
    void interrupt_reader();
    void reader_pause_point();

    // Reset by end() under write_lock_; every use outside the reader thread
    // holds write_lock_ and checks ended_ first, except a write's wait for
    // room, which keeps its own reference for at most one slice. The reader
    // has ended before the reset.
    std::shared_ptr<platform::hid::Device> device_;
    const QubHandle handle_;
    const uint32_t vendor_id_;
    const uint32_t product_id_;
    const uint32_t feature_length_;
    const uint32_t input_length_;
    const uint32_t output_length_;
    const std::string path_;
    std::atomic<uint32_t> read_timeout_;
    std::atomic<uint32_t> write_timeout_;

    std::vector<uint8_t> input_report_;  // reader thread only

    std::thread reader_;
    std::atomic<bool> stop_{false};   // the reader stops (session ended or read failed)
    std::atomic<bool> ended_{false};  // the session was ended; calls give up at once
    std::atomic<uint32_t> reader_error_{0};
    std::atomic<uint32_t> pending_input_{0};
    std::atomic<uint64_t> input_reports_{0};

    std::mutex write_lock_;  // issuing one report, and device_
    std::mutex ring_lock_;   // the ring and its indices
    std::condition_variable ring_filled_;
    ReceiveRing ring_;

    std::mutex pause_lock_;
    std::condition_variable pause_changed_;
    bool pause_requested_ = false;
    bool reader_paused_ = false;
    bool reader_ended_ = true;
};

}  // namespace qublink
