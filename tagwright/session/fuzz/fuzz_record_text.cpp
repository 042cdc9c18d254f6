// Feeds arbitrary bytes, as a reader may send them for its ID or a tag, to
// the record's CSV and JSON escaping, the MQTT topic level and the PC/EPC
// split, and checks that each reads back to the same bytes and keeps the
// shape of its line or topic.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tagwright/session/inventory_record.h"
#include "tagwright/session/mqtt_target.h"
#include "tagwright/session/record_format.h"

namespace s = tagwright::session;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool valid_utf8(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size()) {
        const auto b = static_cast<unsigned char>(t[i]);
        std::size_t n = b < 0x80                   ? 1
                        : (b >= 0xC2 && b <= 0xDF) ? 2
                        : (b >= 0xE0 && b <= 0xEF) ? 3
                        : (b >= 0xF0 && b <= 0xF4) ? 4
                                                   : 0;
        if (n == 0 || i + n > t.size()) return false;
        unsigned v = n == 1 ? b : b & (0xFFu >> (n + 1));
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(t[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            v = (v << 6) | (c & 0x3Fu);
        }
        const unsigned min = n == 2 ? 0x80 : n == 3 ? 0x800 : n == 4 ? 0x10000 : 0;
        if (v < min || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) return false;
        i += n;
    }
    return true;
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes a JSON string stands for, where each \u00XX below 0x100 is read
// as that byte (how json_string writes a byte outside valid UTF-8).
std::string json_bytes(std::string_view j) {
    require(j.size() >= 2 && j.front() == '"' && j.back() == '"');
    std::string out;
    for (std::size_t i = 1; i + 1 < j.size(); ++i) {
        const char c = j[i];
        require(c != '"' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        if (c != '\\') {
            out += c;
            continue;
        }
        require(i + 2 < j.size());
        const char e = j[++i];
        if (e == '"' || e == '\\') {
            out += e;
        } else if (e == 'n') {
            out += '\n';
        } else if (e == 'r') {
            out += '\r';
        } else if (e == 't') {
            out += '\t';
        } else {
            require(e == 'u' && i + 4 < j.size());
            int v = 0;
            for (int k = 1; k <= 4; ++k) {
                const int d = hex(j[i + k]);
                require(d >= 0);
                v = v * 16 + d;
            }
            require(v < 0x100);
            out += static_cast<char>(v);
            i += 4;
        }
    }
    return out;
}

std::string csv_bytes(std::string_view f) {
    if (f.empty() || f.front() != '"') {
        for (const char c : f)
            require(c != ',' && c != '"' && static_cast<unsigned char>(c) >= 0x20);
        return std::string(f);
    }
    require(f.size() >= 2 && f.back() == '"');
    std::string out;
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        if (f[i] == '"') {
            require(i + 2 < f.size() && f[i + 1] == '"');
            ++i;
        }
        out += f[i];
    }
    return out;
}

std::string topic_bytes(std::string_view level) {
    std::string out;
    for (std::size_t i = 0; i < level.size(); ++i) {
        const char c = level[i];
        require(c > 0x20 && c < 0x7F && c != '/' && c != '+' && c != '#');
        if (c != '%') {
            out += c;
            continue;
        }
        require(i + 2 < level.size() && hex(level[i + 1]) >= 0 && hex(level[i + 2]) >= 0);
        out += static_cast<char>(hex(level[i + 1]) * 16 + hex(level[i + 2]));
        i += 2;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string j = s::json_string(text);
    require(valid_utf8(j));
    if (valid_utf8(text)) require(json_bytes(j) == text);

    // A cell a spreadsheet would take for a formula keeps its bytes after an apostrophe.
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    require(csv_bytes(s::csv_field(text)) == (formula ? "'" + text : text));
    require(topic_bytes(s::topic_level(text)) == text);

    const s::PcAndEpc parts = s::split_pc_and_epc(text);
    require(parts.pc.empty() || parts.pc.size() == 4);
    if (parts.pc.empty()) require(parts.epc.empty());
    for (const char c : parts.pc + parts.epc) require(hex(c) >= 0);
    if (!parts.pc.empty()) {
        const unsigned pc = static_cast<unsigned>(std::stoul(parts.pc, nullptr, 16));
        require(parts.epc.size() <= (pc >> 11) * 4);
    }

    s::InventoryRecord r{text, 1, text, text, text, parts.pc, parts.epc, 2};
    const std::string line = s::json_object(r);
    require(line.find('\n') == std::string::npos && valid_utf8(line));
    const std::string csv = s::csv_line(r);
    require(!csv.empty() && csv.back() == '\n');
    return 0;
}
