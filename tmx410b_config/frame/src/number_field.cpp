#include "tmx/frame/number_field.h"

#include <cstdio>

namespace tmx {

namespace {

enum class Read { Number, NotANumber, TooLarge };

int digit_value(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v < base ? v : -1;
}

// Digits of `base` into a magnitude; TooLarge once it passes 2^63 (the
// magnitude of INT64_MIN), so every range of int64_t can be checked.
Read read_digits(std::string_view digits, int base, uint64_t& magnitude) {
    constexpr uint64_t kLimit = uint64_t{1} << 63;
    if (digits.empty()) return Read::NotANumber;
    bool too_large = false;
    magnitude = 0;
    for (char c : digits) {
        const int v = digit_value(c, base);
        if (v < 0) return Read::NotANumber;
        if (too_large) continue;  // still a number only if every character is a digit
        if (magnitude > (kLimit - static_cast<uint64_t>(v)) / static_cast<uint64_t>(base))
            too_large = true;
        else
            magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(v);
    }
    return too_large ? Read::TooLarge : Read::Number;
}

std::string range_text(const NumberField& field) {
    return std::string(field.name) + " takes a whole number from " + std::to_string(field.low) +
           " to " + std::to_string(field.high);
}

}  // namespace

std::string escaped_text(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(ch);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string quoted_input(std::string_view text) {
    constexpr size_t kShown = 32;
    std::string out = escaped_text(text.substr(0, kShown));
    if (text.size() > kShown) out += "...";
    return "'" + out + "'";
}

NumberResult parse_number(const NumberField& field, std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string_view digits = text.substr(i);
    int base = 10;
    if (field.hex_prefix && !negative && digits.size() > 2 && digits[0] == '0' &&
        (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const Read read = read_digits(digits, base, magnitude);

    NumberResult result;
    if (read == Read::NotANumber) {
        if (field.fallback) {
            result.value = *field.fallback;
            return result;
        }
        result.error = range_text(field) + ", not " + quoted_input(text);
        return result;
    }
    bool in_range = false;
    int64_t value = 0;
    if (read == Read::Number) {
        constexpr uint64_t kMaxPositive = uint64_t{1} << 63;
        if (negative) {
            value = magnitude == kMaxPositive ? INT64_MIN : -static_cast<int64_t>(magnitude);
            in_range = true;
        } else if (magnitude < kMaxPositive) {
            value = static_cast<int64_t>(magnitude);
            in_range = true;
        }
        in_range = in_range && value >= field.low && value <= field.high;
    }
    if (!in_range) {
        result.error = range_text(field) + "; " + quoted_input(text) + " is out of range";
        return result;
    }
    result.value = value;
    return result;
}

}  // namespace tmx
