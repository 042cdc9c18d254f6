// Hexadecimal text helpers for the reader's wire format (upper case).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim::hex {

// A text of 1 to `max_digits` hex digits (either case) as a number.
bool parse_number(const std::string& text, uint32_t& out, size_t max_digits = 8);
// A text of 4 hex digits per word as words; false for other lengths or characters.
bool parse_words(const std::string& text, std::vector<uint16_t>& out);
// Upper-case hex without leading zeros ("0" for zero).
std::string number(uint32_t value);
// Four upper-case digits per word.
std::string words(const std::vector<uint16_t>& words);

}  // namespace sim::hex
