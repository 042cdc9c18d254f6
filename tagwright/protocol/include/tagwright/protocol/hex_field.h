// Forming of the hexadecimal text fields before they go into a command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tagwright::protocol {

// Value of a hex text, digits taken from the last to the first, each worth 16
// times the one to its right. 0-9, A-F and a-f have their usual values; any
// other character counts as 0. Texts too long for 32 bits saturate at
// UINT32_MAX instead of wrapping, so a long field can never pass a range check
// by overflowing.
uint32_t HexToInt(std::string_view text);

// Turns a to f into A to F (as the reader page's key filter does while typing).
std::string upper_hex(std::string_view text);

// Pads with "0" on the left (passwords, lock fields) or on the right (write
// data) up to `width` characters; longer texts are returned unchanged.
std::string pad_left(std::string_view text, std::size_t width);
std::string pad_right(std::string_view text, std::size_t width);

}  // namespace tagwright::protocol
