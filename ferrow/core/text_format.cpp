#include "text_format.h"

#include <cstdio>

namespace ferrow {

std::string hex_text(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    return text;
}

std::string decimal_text(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    return text;
}

}  // namespace ferrow
