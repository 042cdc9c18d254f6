#include "tmx/frame/uhf_text.h"

#include <cctype>
#include <cstdio>

namespace tmx {

namespace {
std::string two_hex(int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", value & 0xFF);
    return buf;
}

// Two hex characters as a number, or -1.
int hex_pair(char a, char b) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (u >= 'A' && u <= 'F') return u - 'A' + 10;
        return -1;
    };
    const int hi = digit(a), lo = digit(b);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

}  // namespace

std::optional<int> query_reply_value(const ReceiveBuffer& reply) {
    if (!reply.good(kUhfQueryReplyLength)) return std::nullopt;
    const int v = hex_pair(static_cast<char>(reply.data(1)), static_cast<char>(reply.data(2)));
    if (v < 0) return std::nullopt;
    return v;
}

std::string epc_command_tail(int bank, int address, int length) {
    return std::to_string(bank) + "," + std::to_string(address) + "," + std::to_string(length);
}

std::string uhf_read_text(const std::string& tail) {
    return "R" + tail;
}

std::string write_hex_padded(const std::string& hex, int length) {
    return (hex + std::string(64, '0')).substr(0, static_cast<size_t>(4 * length));
}

std::string uhf_write_text(const std::string& tail, int length, const std::string& hex) {
    return "W" + tail + "," + write_hex_padded(hex, length);
}

int uhf_read_reply_length(int length) {
    return 4 + 4 * length;
}

std::optional<std::string> uhf_read_data(const ReceiveBuffer& reply, int length) {
    if (!reply.good(uhf_read_reply_length(length))) return std::nullopt;
    std::string data = reply.data_text(1, static_cast<size_t>(4 * length));
    // Tag memory comes as hex digits; anything else is not data to show.
    if (!normalize_hex(data)) return std::nullopt;
    return data;
}

bool uhf_write_ok(const ReceiveBuffer& reply) {
    return reply.good(kUhfWriteReplyLength) && reply.data(2) == 'O' && reply.data(3) == 'K';
}

const std::vector<std::string>& power_names() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> v;
        for (int dbm = -2; dbm <= 25; ++dbm) v.push_back(std::to_string(dbm));
        return v;
    }();
    return k;
}

std::string power_set_text(int index) {
    return "N1," + two_hex(index);
}

const std::vector<std::string>& band_names() {
    static const std::vector<std::string> k{"US 902~928", "TW 922~928", "CN 920~925", "CN2 840~845",
                                            "EU 865~868"};
    return k;
}

std::string band_set_text(int index) {
    return "N5," + two_hex(index + 1);
}

std::optional<int> decode_power_reply(const ReceiveBuffer& reply) {
    auto p = query_reply_value(reply);
    if (!p) return std::nullopt;
    return *p > 27 ? 27 : *p;
}

std::optional<int> decode_band_reply(const ReceiveBuffer& reply) {
    auto f = query_reply_value(reply);
    if (!f) return std::nullopt;
    const int index = *f - 1;
    return index > 4 ? 4 : index;  // 0 gives -1: no item
}

std::string etag_write_text(const std::string& hex) {
    return "W1,2,4," + (hex + kETagBlank).substr(0, 16);
}

std::optional<std::string> etag_increment(const std::string& field) {
    if (field.size() < 16) return std::nullopt;
    uint32_t low = 0;
    for (size_t i = 8; i < 16; ++i) {
        const int v = hex_pair('0', field[i]);
        if (v < 0) return std::nullopt;
        low = (low << 4) | static_cast<uint32_t>(v);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(low + 1u));
    return field.substr(0, 8) + buf;
}

std::optional<std::string> normalize_hex(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return out;
}

}  // namespace tmx
