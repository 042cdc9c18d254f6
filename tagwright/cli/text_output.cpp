#include "text_output.h"

#include <cstdio>

namespace tagwright::cli {

namespace {

// Length of the valid UTF-8 sequence of two or more bytes at the start of
// `s`, or 0 (overlong forms, surrogates and values past U+10FFFF are not
// UTF-8). The C1 controls U+0080 to U+009F count as not valid: a terminal
// may act on them as it does on their one-byte forms.
std::size_t utf8_sequence(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, min = 0xA0, value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, min = 0x800, value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, min = 0x10000, value = lead & 0x07u;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (b(i) & 0x3Fu);
    }
    if (value < min || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
    return n;
}

void append_escape(std::string& out, unsigned char u) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", u);
    out += buf;
}

}  // namespace

std::string terminal_text(std::string_view text) {
    auto is_break = [](char c) { return c == '\r' || c == '\n'; };
    while (!text.empty() && is_break(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_break(text.back())) text.remove_suffix(1);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (is_break(c)) {
            out += ' ';
        } else if (u >= 0x80) {
            if (const std::size_t n = utf8_sequence(text.substr(i)); n > 0) {
                out.append(text.substr(i, n));  // a character, shown as it is
                i += n;
                continue;
            }
            // Not UTF-8; 0x80-0x9F alone are the C1 controls.
            append_escape(out, u);
        } else if (u < 0x20 || u == 0x7F) {
            append_escape(out, u);
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

}  // namespace tagwright::cli
