#include "tmx/frame/render.h"

#include <cstdio>

namespace tmx {

namespace {
std::string hex2(uint8_t b) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", b);
    return buf;
}
// Characters [from, from + n) of a text, 1-based as the fields count them.
std::string chars(const std::string& text, size_t from, size_t n = std::string::npos) {
    return from - 1 < text.size() ? text.substr(from - 1, n) : std::string();
}
}  // namespace

std::string hex_bytes(const uint8_t* bytes, size_t count) {
    std::string out;
    out.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) out += hex2(bytes[i]) + " ";
    return out;
}

RequestText render_request(const Bytes& frame) {
    RequestText r;
    r.full = hex_bytes(frame);
    r.stx = chars(r.full, 1, 2);
    r.ins = chars(r.full, 4, 2);
    r.data = chars(r.full, 7);
    if (!r.data.empty()) r.data.pop_back();  // the final blank
    return r;
}

ReplyText render_reply(const ReceiveBuffer& reply) {
    ReplyText r;
    r.stx = hex2(reply.bytes[0]);
    r.ins = hex2(reply.bytes[1]);
    r.sta = hex2(reply.bytes[2]);
    const size_t n = reply.count > 3 ? static_cast<size_t>(reply.count) - 3 : 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = reply.data(i);
        r.data += hex2(b) + " ";
        r.ascii.push_back(b >= 32 && b <= 126 ? static_cast<char>(b) : '.');
    }
    r.full = r.stx + " " + r.ins + " " + r.sta + " " + r.data;
    return r;
}

ReplyText blank_reply() {
    ReplyText r;
    r.stx = r.ins = r.sta = "__";
    return r;
}

}  // namespace tmx
