// Bytes a device sent that wait to go to the host, in a buffer of fixed
// size: when it is full, the oldest sends go, whole, so what stays is the
// newest replies and none of them cut.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace qub_bridge {

class BoundedByteQueue {
  public:
    explicit BoundedByteQueue(size_t capacity) : capacity_(capacity) {}

    // One send; a send larger than the whole buffer keeps its last bytes.
    void push(const uint8_t* bytes, size_t count) {
        if (count > capacity_) {
            dropped_ += count - capacity_;
            bytes += count - capacity_;
            count = capacity_;
        }
        while (!chunks_.empty() && size_ + count > capacity_) {
            const size_t left = chunks_.front().size() - front_taken_;
            dropped_ += left;
            size_ -= left;
            chunks_.pop_front();
            front_taken_ = 0;
        }
        if (count == 0) return;
        chunks_.emplace_back(bytes, bytes + count);
        size_ += count;
    }

    // Up to `max` bytes, oldest first, into `out`; the number taken.
    size_t take(uint8_t* out, size_t max) {
        size_t n = 0;
        while (n < max && !chunks_.empty()) {
            const std::vector<uint8_t>& front = chunks_.front();
            const size_t k = std::min(max - n, front.size() - front_taken_);
            std::copy_n(front.begin() + static_cast<long>(front_taken_), k, out + n);
            n += k;
            front_taken_ += k;
            if (front_taken_ == front.size()) {
                chunks_.pop_front();
                front_taken_ = 0;
            }
        }
        size_ -= n;
        return n;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint64_t dropped() const { return dropped_; }

  private:
    const size_t capacity_;
    std::deque<std::vector<uint8_t>> chunks_;
    size_t front_taken_ = 0;  // bytes of the front send already taken
    size_t size_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace qub_bridge
