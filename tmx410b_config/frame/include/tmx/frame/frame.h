// Command and reply frames of the TMX-410-B2 and its instruction codes.
//
// Command frame: STX (0x02), INS, DATA. Reply frame: STX, INS echoed, STA
// (0x00 success, 0x10 failed), DATA. No length byte and no checksum: the
// transport carries the length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tmx {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kStaOk = 0x00;
constexpr uint8_t kStaFailed = 0x10;

namespace ins {
constexpr uint8_t kReadCard = 0x01;
constexpr uint8_t kUhfCommand = 0x41;
constexpr uint8_t kReaderAction = 0x91;
constexpr uint8_t kConfig = 0x92;
constexpr uint8_t kClearCards = 0x93;
constexpr uint8_t kFunctionCard = 0x94;
constexpr uint8_t kVersion = 0xA1;
constexpr uint8_t kReboot = 0xA2;
constexpr uint8_t kFactory = 0xA3;
constexpr uint8_t kIdentifier = 0xA4;
constexpr uint8_t kEnterLoader = 0xF9;
}  // namespace ins

// Reply lengths the callers ask for and then require.
constexpr int kVersionReplyLength = 23;
constexpr int kIdentifierReplyLength = 19;
constexpr int kPlainReplyLength = 3;
constexpr size_t kVersionTextLength = 20;
constexpr size_t kIdentifierTextLength = 16;

// The form's receive buffer: the last reply frame from its STX on.
struct ReceiveBuffer {
    static constexpr size_t kSize = 256;
    std::array<uint8_t, kSize> bytes{};
    int count = 0;  // bytes stored by the last exchange

    uint8_t stx() const { return bytes[0]; }
    uint8_t ins() const { return bytes[1]; }
    uint8_t sta() const { return bytes[2]; }
    // DATA byte i (receive-buffer byte 3 + i).
    uint8_t data(size_t i) const { return bytes[(3 + i) % kSize]; }
    // DATA bytes [from, from + n) as characters.
    std::string data_text(size_t from, size_t n) const;
    // A complete good reply: STA 0x00 and exactly `expected` bytes.
    bool good(int expected) const { return count == expected && sta() == kStaOk; }
};

Bytes frame(uint8_t instruction, const Bytes& data = {});
// INS 0x92 read of `length` bytes at `address`.
Bytes config_read_frame(uint8_t address, uint8_t length);
// INS 0x92 write; `length` is sent as given, which may exceed the values.
Bytes config_write_frame(uint8_t address, uint8_t length, const Bytes& values);
// INS 0x41 with an ASCII text for the UHF module.
Bytes uhf_frame(const std::string& text);

// The reply length of a config read or write frame (5 + length for a read,
// request length + 1 for a write).
int config_read_reply_length(uint8_t length);
int config_write_reply_length(const Bytes& request);

}  // namespace tmx
