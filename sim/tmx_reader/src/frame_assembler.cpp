#include "frame_assembler.h"

namespace tmx_reader {

namespace {
constexpr uint8_t kStx = 0x02;
constexpr size_t kMaxFrame = 512;
}  // namespace

size_t fixed_frame_length(const std::vector<uint8_t>& f) {
    if (f.size() < 2) return 0;
    switch (f[1]) {
        case 0x01:
        case 0xA1:
        case 0xA2:
        case 0xA3:
        case 0xA4:
        case 0xF9:
            return 2;
        case 0x91:
        case 0x93:
            return 4;
        case 0x94:
            return f.size() > 4 ? 9 : 0;  // 4 bytes may be a read or the start of a write
        case 0x92:
            // A write may give fewer values than its length byte: only a
            // full one ends here.
            return f.size() > 4 ? 4 + f[3] : 0;
        default:
            return 0;
    }
}

bool FrameAssembler::complete() const {
    const size_t n = fixed_frame_length(partial_);
    return (n > 0 && partial_.size() >= n) || partial_.size() >= kMaxFrame;
}

std::vector<FrameAssembler::Bytes> FrameAssembler::feed(const uint8_t* bytes, size_t count) {
    std::vector<Bytes> done;
    for (size_t i = 0; i < count; ++i) {
        if (partial_.empty() && bytes[i] != kStx) continue;  // stray byte between frames
        partial_.push_back(bytes[i]);
        if (complete()) done.push_back(std::move(partial_)), partial_.clear();
    }
    return done;
}

std::vector<FrameAssembler::Bytes> FrameAssembler::flush() {
    std::vector<Bytes> done;
    if (!partial_.empty()) done.push_back(std::move(partial_));
    partial_.clear();
    return done;
}

}  // namespace tmx_reader
