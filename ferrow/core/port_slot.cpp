/*
 * Guards the shared serial port, its state, its generation and a count of calls in flight with one
 * mutex. acquire() and finish() bracket each call; closing first empties the slot, so later calls
 * get no port, then waits a limited time for the count to reach zero.
 */
#include "port_slot.h"

#include <chrono>

namespace ferrow {

uint64_t PortSlot::store(std::unique_ptr<SerialPort> port) {
    std::lock_guard lock(mutex_);
    port_ = std::move(port);
    state_ = State::Open;
    return ++generation_;
}

void PortSlot::invalidate() {
    std::lock_guard lock(mutex_);
    port_.reset();
    state_ = State::Invalid;
}

PortSlot::State PortSlot::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool PortSlot::is_open(uint64_t generation) const {
    std::lock_guard lock(mutex_);
    return state_ == State::Open && generation_ == generation;
}

std::shared_ptr<PortSlot::SerialPort> PortSlot::acquire(uint64_t generation) {
    std::lock_guard lock(mutex_);
    // Generation 0 means whichever port is open; store() counts up before returning, so the first
    // opening is 1.
    if (!port_ || (generation != 0 && generation != generation_)) return nullptr;
    ++in_flight_;
    return port_;
}

void PortSlot::finish(std::shared_ptr<SerialPort> port) {
    // The reference goes before the count drops, so a closer woken by idle_ finds this call no
    // longer holding the device.
    port.reset();
    std::lock_guard lock(mutex_);
    if (--in_flight_ == 0) idle_.notify_all();
}

std::shared_ptr<PortSlot::SerialPort> PortSlot::take_out() {
    std::lock_guard lock(mutex_);
    state_ = State::Invalid;
    return std::move(port_);
}

void PortSlot::wait_idle(std::unique_lock<std::mutex>& lock, uint32_t max_wait_ms) {
    idle_.wait_for(lock, std::chrono::milliseconds(max_wait_ms), [&] { return in_flight_ == 0; });
}

void PortSlot::cancel_pending() {
    std::lock_guard lock(mutex_);
    if (port_) port_->cancel_pending();
}

void PortSlot::close(uint32_t max_wait_ms) {
    std::shared_ptr<SerialPort> port = take_out();
    if (!port) return;
    port->set_dtr(false);
    port->set_rts(false);
    port->cancel_pending();  // a call in flight must not keep the device
    port.reset();            // the last call in flight releases the device
    std::unique_lock lock(mutex_);
    wait_idle(lock, max_wait_ms);
}

void PortSlot::release() {
    std::shared_ptr<SerialPort> port = take_out();
    port.reset();
    std::unique_lock lock(mutex_);
    wait_idle(lock, 1000);
}

}  // namespace ferrow
