// The loaded file. A sender takes a snapshot when it starts, so a later Load
// File replaces the slot's bytes without touching the ones a sender reads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ferrow {

class FileSlot {
  public:
    using Bytes = std::vector<uint8_t>;

    void replace(Bytes bytes);
    // The loaded bytes (empty when none was loaded); stays valid for as long
    // as the caller holds it.
    std::shared_ptr<const Bytes> snapshot() const;
    uint32_t size() const;

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Bytes> bytes_ = std::make_shared<const Bytes>();
};

}  // namespace ferrow
