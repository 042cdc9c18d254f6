/*
 * Publishes each loaded file as a new immutable shared vector; the mutex guards just the pointer,
 * so holders of a snapshot read without locking.
 */
#include "file_slot.h"

namespace ferrow {

void FileSlot::replace(Bytes bytes) {
    auto fresh = std::make_shared<const Bytes>(std::move(bytes));
    std::lock_guard lock(mutex_);
    bytes_ = std::move(fresh);
}

std::shared_ptr<const FileSlot::Bytes> FileSlot::snapshot() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

uint32_t FileSlot::size() const {
    std::lock_guard lock(mutex_);
    return static_cast<uint32_t>(bytes_->size());
}

}  // namespace ferrow
