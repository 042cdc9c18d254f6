#include "hex_bits.h"

namespace tagwright::protocol {

namespace {
int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::optional<HexBits> HexBits::parse(std::string_view hex) {
    HexBits bits;
    bits.nibbles_.reserve(hex.size());
    for (char c : hex) {
        const int n = nibble(c);
        if (n < 0) return std::nullopt;
        bits.nibbles_.push_back(static_cast<uint8_t>(n));
    }
    return bits;
}

uint64_t HexBits::take(size_t first, size_t count) const {
    uint64_t value = 0;
    for (size_t bit = first; bit < first + count; ++bit) {
        const uint8_t n = nibbles_[bit / 4];
        value = (value << 1) | ((n >> (3 - bit % 4)) & 1u);
    }
    return value;
}

}  // namespace tagwright::protocol
