#include "hex.h"

#include <cstdio>

namespace sim::hex {

namespace {
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

bool parse_number(const std::string& text, uint32_t& out, size_t max_digits) {
    if (text.empty() || text.size() > max_digits || max_digits > 8) return false;
    uint32_t v = 0;
    for (char c : text) {
        int d = digit_value(c);
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    out = v;
    return true;
}

bool parse_words(const std::string& text, std::vector<uint16_t>& out) {
    if (text.size() % 4 != 0) return false;
    std::vector<uint16_t> result;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t w = 0;
        if (!parse_number(text.substr(i, 4), w, 4)) return false;
        result.push_back(static_cast<uint16_t>(w));
    }
    out = std::move(result);
    return true;
}

std::string number(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
    return buf;
}

std::string words(const std::vector<uint16_t>& ws) {
    std::string out;
    char buf[8];
    for (uint16_t w : ws) {
        std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(w));
        out += buf;
    }
    return out;
}

}  // namespace sim::hex
