#include "text_output.h"

#include <cstdio>

namespace tagwright::cli {

std::string terminal_text(std::string_view text) {
    auto is_break = [](char c) { return c == '\r' || c == '\n'; };
    while (!text.empty() && is_break(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_break(text.back())) text.remove_suffix(1);
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (is_break(c)) {
            out += ' ';
        } else if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
            // 0x80-0x9F are the C1 controls: a terminal may take them as escapes.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tagwright::cli
