// The receive ring of a session: 8192 bytes, holding at most 8191. A byte
// stored into a full ring drops the oldest unread byte, and the ring counts
// what it dropped. Not locked: the session guards it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qublink {

class ReceiveRing {
  public:
    static constexpr size_t kSize = 8192;
    static constexpr size_t kCapacity = kSize - 1;

    void store(const uint8_t* bytes, size_t count);
    // Takes up to `max` bytes. `found_empty` tells whether it met an empty
    // ring (both indices then start again at 0).
    size_t take(uint8_t* out, size_t max, bool& found_empty);
    void clear();

    size_t unread() const { return (write_ + kSize - read_) % kSize; }
    uint64_t stored_bytes() const { return stored_; }
    uint64_t overwritten_bytes() const { return overwritten_; }

  private:
    std::array<uint8_t, kSize> bytes_{};
    size_t read_ = 0;
    size_t write_ = 0;
    uint64_t stored_ = 0;
    uint64_t overwritten_ = 0;
};

}  // namespace qublink
