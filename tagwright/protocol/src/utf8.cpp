#include "tagwright/protocol/utf8.h"

namespace tagwright::protocol {

std::size_t utf8_sequence(std::string_view s, char32_t* value) {
    if (s.empty()) return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t n = 0;
    char32_t min = 0;
    char32_t v = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, min = 0x80, v = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, min = 0x800, v = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, min = 0x10000, v = lead & 0x07u;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        v = (v << 6) | (b(i) & 0x3Fu);
    }
    if (v < min || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) return 0;
    if (value) *value = v;
    return n;
}

}  // namespace tagwright::protocol
