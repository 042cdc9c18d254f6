// Numbers the operator types, in the command line and in the window: one
// checked parser, so a value outside its field's range is refused with the
// field's name instead of wrapping, overflowing or throwing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tmx {

struct NumberField {
    std::string_view name;  // as the user knows the field: "FLAGS", "--start", "End No"
    int64_t low = 0;
    int64_t high = 0;
    // The fall-back of a text that is no number at all ("abc", empty), where
    // the field has one; a number outside the range is refused all the same.
    std::optional<int64_t> fallback;
    bool hex_prefix = false;  // "0x1F" is taken as well as "31"
};

struct NumberResult {
    std::optional<int64_t> value;
    std::string error;  // why the text was refused, naming the field
    bool ok() const { return value.has_value(); }
};

// Decimal: leading blanks, an optional sign, digits and nothing after them;
// with hex_prefix also "0x" or "0X" and hex digits. Digits of any length are
// read: one beyond the range is refused as out of range, never cut.
NumberResult parse_number(const NumberField& field, std::string_view text);

// The typed text as a refusal quotes it: at most 32 characters, control and
// non-ASCII bytes as \xNN.
std::string quoted_input(std::string_view text);
// All of a text from outside (a port name) with its control and non-ASCII
// bytes as \xNN, so that printing it cannot drive a terminal.
std::string escaped_text(std::string_view text);

}  // namespace tmx
