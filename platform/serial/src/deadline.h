// Monotonic deadlines for the time-outs of the serial layer: start, check,
// update. Kept apart so the timing rules can be tested on their own.
#pragma once

#include <cstdint>

#include "platform/serial_port.h"

namespace platform::serial::detail {

// Milliseconds left until `deadline_ms` at `now_ms`, never negative, and
// clamped to what one wait can take (about 24 days).
inline int remaining_ms(int64_t deadline_ms, int64_t now_ms) {
    if (deadline_ms <= now_ms) return 0;
    const int64_t left = deadline_ms - now_ms;
    return left > INT32_MAX ? INT32_MAX : static_cast<int>(left);
}

// Plan of one read of `n` bytes under Windows-style time-outs.
struct ReadPlan {
    bool return_at_once = false;  // interval MAX with both totals 0
    // Interval MAX, multiplier MAX, a constant below MAX: bytes that wait are
    // returned at once, else the first byte to come within the constant.
    bool return_first_bytes = false;
    bool has_total = false;
    int64_t total_ms = 0;
    bool has_interval = false;
    int64_t interval_ms = 0;
};

inline ReadPlan plan_read(const Timeouts& t, size_t n) {
    ReadPlan p;
    if (t.read_interval == Timeouts::kMaxTimeout && t.read_total_multiplier == 0 &&
        t.read_total_constant == 0) {
        p.return_at_once = true;
        return p;
    }
    if (t.read_interval == Timeouts::kMaxTimeout &&
        t.read_total_multiplier == Timeouts::kMaxTimeout && t.read_total_constant > 0 &&
        t.read_total_constant < Timeouts::kMaxTimeout) {
        p.return_first_bytes = true;
        p.has_total = true;
        p.total_ms = t.read_total_constant;
        return p;
    }
    if (t.read_total_multiplier != 0 || t.read_total_constant != 0) {
        p.has_total = true;
        p.total_ms = static_cast<int64_t>(t.read_total_multiplier) * static_cast<int64_t>(n) +
                     t.read_total_constant;
    }
    if (t.read_interval != 0 && t.read_interval != Timeouts::kMaxTimeout) {
        p.has_interval = true;
        p.interval_ms = t.read_interval;
    }
    return p;
}

// Total write time-out for `n` bytes; negative means no limit.
inline int64_t write_total_ms(const Timeouts& t, size_t n) {
    if (t.write_total_multiplier == 0 && t.write_total_constant == 0) return -1;
    return static_cast<int64_t>(t.write_total_multiplier) * static_cast<int64_t>(n) +
           t.write_total_constant;
}

// How long the next wait of a read may last, given when it started, when the
// last byte came (or -1 for none yet), and the plan. -1 means without limit.
inline int next_read_wait_ms(const ReadPlan& p, int64_t start_ms, int64_t last_byte_ms,
                             int64_t now_ms) {
    int64_t wait = -1;
    if (p.has_total) wait = remaining_ms(start_ms + p.total_ms, now_ms);
    if (p.has_interval && last_byte_ms >= 0) {
        int64_t w = remaining_ms(last_byte_ms + p.interval_ms, now_ms);
        wait = wait < 0 ? w : (w < wait ? w : wait);
    }
    return static_cast<int>(wait);
}

}  // namespace platform::serial::detail
