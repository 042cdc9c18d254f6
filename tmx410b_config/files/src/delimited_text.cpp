#include "tmx_files/delimited_text.h"

namespace tmx::files {

namespace {

bool is_blank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= ' ';
}

}  // namespace

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        ++i;
        if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
        start = i;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> split_delimited(std::string_view text, char delimiter, char quote) {
    // Up to the first NUL, as the list sees a C string.
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);

    std::vector<std::string> fields;
    size_t p = 0;
    const size_t n = text.size();
    while (p < n && is_blank(text[p])) ++p;
    while (p < n) {
        std::string field;
        if (text[p] == quote) {
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        field += quote;
                        p += 2;
                        continue;
                    }
                    ++p;  // the closing quote
                    break;
                }
                field += text[p++];
            }
        } else {
            const size_t begin = p;
            while (p<n&& static_cast<unsigned char>(text[p])> ' ' && text[p] != delimiter) ++p;
            field.assign(text.substr(begin, p - begin));
        }
        fields.push_back(std::move(field));
        while (p < n && is_blank(text[p])) ++p;
        if (p < n && text[p] == delimiter) {
            if (p + 1 == n) fields.emplace_back();
            do {
                ++p;
            } while (p < n && is_blank(text[p]));
        }
    }
    return fields;
}

}  // namespace tmx::files
