#include "tmx/frame/console_text.h"

#include <cctype>

#include "tmx/frame/render.h"

namespace tmx {

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

Bytes parse_hex_pairs(const std::string& text) {
    Bytes out;
    const size_t n = text.size();
    for (size_t start = 0; start + 1 < n && out.size() < kRequestBufferSize; start += 3) {
        const int hi = hex_digit(text[start]), lo = hex_digit(text[start + 1]);
        out.push_back(hi < 0 || lo < 0 ? 0 : static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

std::string ascii_to_hex(const std::string& text) {
    return hex_bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string rebuild_request(const std::string& stx, const std::string& ins,
                            const std::string& data_text) {
    return stx + " " + ins + " " + hex_bytes(parse_hex_pairs(data_text));
}

}  // namespace tmx
