#include "progress_json.h"

#include <cstdio>

namespace tmx::cli {

namespace {

// The length of the well-formed UTF-8 sequence at `i` (2 to 4 bytes), or 0.
size_t utf8_sequence(std::string_view text, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = at(i);
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    if (at(i + 1) < low || at(i + 1) > high) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

// Printable ASCII and well-formed UTF-8 as they are, every other byte as
// "\u00NN" for JSON (where " and \ take a backslash too) or as "\xNN" for a
// terminal.
std::string escaped(std::string_view text, bool json) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        const auto c = static_cast<unsigned char>(ch);
        if (json && (c == '"' || c == '\\')) {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c >= 0x20 && c < 0x7F) {
            out.push_back(ch);
        } else if (const size_t n = c >= 0x80 ? utf8_sequence(text, i) : 0) {
            out.append(text.substr(i, n));
            i += n - 1;
        } else {
            char esc[8];
            if (json)
                std::snprintf(esc, sizeof esc, "\\u%04X", c);
            else
                std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    return out;
}

}  // namespace

std::string json_string(std::string_view text) {
    return "\"" + escaped(text, true) + "\"";
}

std::string escaped_text(std::string_view text) {
    return escaped(text, false);
}

std::string progress_json(const ProgressLine& line) {
    std::string out = "{\"percent\":" + std::to_string(line.percent) +
                      ",\"text\":" + json_string(line.text) +
                      ",\"attempt\":" + std::to_string(line.attempt);
    if (line.ok) {
        out += std::string(",\"result\":") + (*line.ok ? "\"ok\"" : "\"error\"");
        if (!*line.ok) out += ",\"reason\":" + json_string(line.reason);
    }
    return out + "}";
}

}  // namespace tmx::cli
