// Texts for the UHF module (carried by INS 0x41) and the checks of their
// replies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tmx/frame/frame.h"

namespace tmx {

enum class UhfBank : int { Epc = 1, Tid = 2, User = 3 };

constexpr int kMaxTagWords = 8;
constexpr int kMaxTagAddress = 255;

// Bank "," address "," length, in decimal: "1,0,4".
std::string epc_command_tail(int bank, int address, int length);
std::string uhf_read_text(const std::string& tail);  // "R" + tail
// "W" + tail + "," + exactly 4 x length hex characters: short input is
// padded with zeros on the right, long input cut.
std::string uhf_write_text(const std::string& tail, int length, const std::string& hex);
std::string write_hex_padded(const std::string& hex, int length);

int uhf_read_reply_length(int length);  // 4 + 4 x length
constexpr int kUhfWriteReplyLength = 8;
constexpr int kUhfQueryReplyLength = 6;

// A good read reply: its data as hex characters, else nothing (also when
// the data holds anything but hex digits).
std::optional<std::string> uhf_read_data(const ReceiveBuffer& reply, int length);
// A good write reply: 8 bytes, STA 0x00, DATA bytes 2 and 3 "OK".
bool uhf_write_ok(const ReceiveBuffer& reply);

// RF power: the list "-2" .. "25" (dBm), the index sent as two hex digits.
const std::vector<std::string>& power_names();
constexpr int kDefaultPowerIndex = 20;  // "18"
std::string power_set_text(int index);  // "N1,14"
inline const char* power_query_text() {
    return "N0,00";
}
// Frequency band: items 1 to 5, the position sent as two hex digits.
const std::vector<std::string>& band_names();
constexpr int kDefaultBandIndex = 4;   // "EU 865~868"
std::string band_set_text(int index);  // "N5,05" for index 4
inline const char* band_query_text() {
    return "N4,00";
}
// Decodes a good 6-byte query reply (DATA bytes 1 and 2 as hex) into the list
// index: power above 27 reads as 27, a band above 5 as the last band, and
// values that name no item give -1. Nothing for a bad reply.
std::optional<int> decode_power_reply(const ReceiveBuffer& reply);
std::optional<int> decode_band_reply(const ReceiveBuffer& reply);
// DATA bytes 1 and 2 of a good 6-byte query reply as the number they spell.
std::optional<int> query_reply_value(const ReceiveBuffer& reply);

// The eTag field: EPC bank, word 2, 4 words.
constexpr const char* kETagReadText = "R1,2,4";
constexpr int kETagReplyLength = 20;
constexpr const char* kETagBlank = "0000000000000000";
std::string etag_write_text(const std::string& hex);  // "W1,2,4," + 16 characters
// Characters 9 to 16 counted up by one modulo 2^32; nothing when they are not hex.
std::optional<std::string> etag_increment(const std::string& field);

// Hex digits only, upper-cased; nothing when another character is present.
std::optional<std::string> normalize_hex(const std::string& text);

}  // namespace tmx
