// Number texts as the dialog shows them: counts in upper-case hexadecimal,
// times in decimal milliseconds.
#pragma once

#include <cstdint>
#include <string>

namespace ferrow {

std::string hex_text(uint32_t value);      // "%X"
std::string decimal_text(uint32_t value);  // "%u"

}  // namespace ferrow
