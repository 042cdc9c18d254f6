// Number texts as the configuration tool reads and writes them: decimal
// fields typed by the operator or read from a card file, and the "000"
// pattern of card numbers and function codes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tmx::files {

// A whole decimal integer: leading blanks, an optional sign, digits, nothing
// after them, within the range of a 32-bit int. Anything else is no number.
std::optional<int> parse_decimal(std::string_view text);
int parse_decimal_or(std::string_view text, int fallback);

// At least three digits with leading zeros: 7 -> "007", 1234 -> "1234",
// -7 -> "-007".
std::string format_000(int value);

// Text without blanks and control characters at either end.
std::string_view trim(std::string_view text);

}  // namespace tmx::files
