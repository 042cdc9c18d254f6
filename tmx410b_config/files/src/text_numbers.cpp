#include "tmx_files/text_numbers.h"

#include <climits>
#include <cstdio>

namespace tmx::files {

std::optional<int> parse_decimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

int parse_decimal_or(std::string_view text, int fallback) {
    return parse_decimal(text).value_or(fallback);
}

std::string format_000(int value) {
    char buffer[16];
    if (value < 0) {
        std::snprintf(buffer, sizeof buffer, "-%03lld", -static_cast<long long>(value));
    } else {
        std::snprintf(buffer, sizeof buffer, "%03d", value);
    }
    return buffer;
}

std::string_view trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

}  // namespace tmx::files
