#include "tagwright/protocol/hex_field.h"

#include <limits>

namespace tagwright::protocol {

namespace {

uint32_t digit_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
    return 0;
}

}  // namespace

uint32_t HexToInt(std::string_view text) {
    constexpr uint64_t kMax = std::numeric_limits<uint32_t>::max();
    uint64_t value = 0;
    for (char c : text) {
        value = value * 16 + digit_value(c);
        if (value > kMax) return static_cast<uint32_t>(kMax);
    }
    return static_cast<uint32_t>(value);
}

std::string upper_hex(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string pad_left(std::string_view text, std::size_t width) {
    if (text.size() >= width) return std::string(text);
    return std::string(width - text.size(), '0').append(text);
}

std::string pad_right(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), '0');
    return out;
}

}  // namespace tagwright::protocol
