#include "receive_ring.h"

namespace qublink {

void ReceiveRing::store(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        write_ = (write_ + 1) % kSize;
        if (write_ == read_) {
            read_ = (read_ + 1) % kSize;
            ++overwritten_;
        }
        bytes_[write_] = bytes[i];
    }
    stored_ += count;
}

size_t ReceiveRing::take(uint8_t* out, size_t max, bool& found_empty) {
    found_empty = false;
    size_t n = 0;
    while (n < max) {
        if (read_ == write_) {
            read_ = write_ = 0;
            found_empty = true;
            break;
        }
        read_ = (read_ + 1) % kSize;
        out[n++] = bytes_[read_];
    }
    return n;
}

void ReceiveRing::clear() {
    bytes_.fill(0);
    read_ = write_ = 0;
}

}  // namespace qublink
