// How the Command page shows every exchange: the request as hex fields and
// the reply taken apart into STX, INS, STA, DATA, ASCII and the whole line.
#pragma once

#include <string>

#include "tmx/frame/frame.h"

namespace tmx {

struct RequestText {
    std::string stx;   // "02"
    std::string ins;   // "A1"
    std::string data;  // "00 02" (no final blank)
    std::string full;  // "02 A1 00 02 " (every byte followed by a blank)
};

struct ReplyText {
    std::string stx, ins, sta;  // "%02X" each
    std::string data;           // "%02X " per DATA byte
    std::string ascii;          // 32..126 as themselves, else "."
    std::string full;           // "02 A1 00 " + data
};

// "%02X " of each byte, concatenated.
std::string hex_bytes(const uint8_t* bytes, size_t count);
inline std::string hex_bytes(const Bytes& bytes) {
    return hex_bytes(bytes.data(), bytes.size());
}

RequestText render_request(const Bytes& frame);
// The first `reply.count` bytes of the buffer; needs count >= 3.
ReplyText render_reply(const ReceiveBuffer& reply);
// What the reply fields show while an exchange starts.
ReplyText blank_reply();

}  // namespace tmx
