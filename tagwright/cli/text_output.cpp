#include "text_output.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "tagwright/protocol/utf8.h"

namespace tagwright::cli {

namespace {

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
            // The C1 controls U+0080 to U+009F count as not valid: a terminal
            // may act on them as it does on their one-byte forms.
            char32_t value = 0;
            const std::size_t n = protocol::utf8_sequence(text.substr(i), &value);
            if (n > 0 && value >= 0xA0) {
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

std::string table_text(const protocol::TagTable& table) {
    std::ostringstream out;
    size_t width = 3;
    for (const auto& row : table.rows()) width = std::max(width, row.tag.size());
    out << std::left << std::setw(static_cast<int>(width) + 2) << "TAG"
        << "Count\n";
    for (const auto& row : table.rows())
        out << std::setw(static_cast<int>(width) + 2) << terminal_text(row.tag) << row.count_text()
            << "\n";
    return out.str();
}

}  // namespace tagwright::cli
