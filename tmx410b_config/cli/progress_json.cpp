#include "progress_json.h"

#include <cstdio>

namespace tmx::cli {

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04X", c);
            out += esc;
        } else {
            out.push_back(ch);
        }
    }
    return out + "\"";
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
