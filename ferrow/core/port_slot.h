// The terminal's port handle, shared by the dialog thread and the workers.
//
// Workers never hold the port across passes: every call goes through
// with_port(), which keeps the port alive for the length of that one call.
// Closing takes the port out of the slot, so a worker's next call fails with
// kInvalidHandle, and releases the device once the calls in flight are done.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/serial_port.h"
#include "platform/system.h"

namespace ferrow {

class PortSlot {
  public:
    enum class State { NeverOpened, Open, Invalid };
    using SerialPort = platform::serial::SerialPort;

    // A successful open; returns the generation that names this opening.
    uint64_t store(std::unique_ptr<SerialPort> port);
    // A failed open.
    void invalidate();
    // Lowers DTR and RTS (a line without modem control refuses; that is
    // ignored), takes the port out and releases it. Waits at most
    // `max_wait_ms` for a worker's call in flight, so that an Open right after
    // finds the device free; never waits for a worker thread as a whole.
    void close(uint32_t max_wait_ms = 1000);
    // Releases the port without touching the modem lines (end of program).
    void release();
    // Ends the waits of calls in flight (a write the line never takes), so
    // that workers can be joined before the port goes away.
    void cancel_pending();

    State state() const;
    bool is_open() const { return state() == State::Open; }
    // True while the opening named by `generation` is still the open one.
    bool is_open(uint64_t generation) const;

    // Runs fn(SerialPort&) on the open port and returns its result. With no
    // open port (or, for the generation form, another opening) returns
    // `if_closed` with last_error kInvalidHandle.
    template <class Fn, class R>
    R with_port(Fn&& fn, R if_closed) {
        return with_port_of(0, std::forward<Fn>(fn), if_closed);
    }
    template <class Fn, class R>
    R with_port_of(uint64_t generation, Fn&& fn, R if_closed) {
        std::shared_ptr<SerialPort> port = acquire(generation);
        if (!port) {
            platform::set_last_error(platform::error::kInvalidHandle);
            return if_closed;
        }
        R result = fn(*port);
        finish(std::move(port));
        return result;
    }

  private:
    std::shared_ptr<SerialPort> acquire(uint64_t generation);
    void finish(std::shared_ptr<SerialPort> port);
    std::shared_ptr<SerialPort> take_out();
    void wait_idle(std::unique_lock<std::mutex>& lock, uint32_t max_wait_ms);

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::shared_ptr<SerialPort> port_;
    State state_ = State::NeverOpened;
    uint64_t generation_ = 0;
    int in_flight_ = 0;
};

}  // namespace ferrow
