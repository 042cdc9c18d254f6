// The Command page's request fields: hex text read into bytes pair by pair,
// ASCII typed text turned into hex, and the whole request line rebuilt.
#pragma once

#include <string>

#include "tmx/frame/frame.h"

namespace tmx {

// Most bytes one request may carry; the edits' length limits keep within it.
constexpr size_t kRequestBufferSize = 68;

// Pairs at the 1-based positions 1, 4, 7, ... while the position minus 1 is
// below the length minus 1; the characters between pairs are not looked at.
// A pair that is not two hex digits gives 0. At most kRequestBufferSize bytes.
Bytes parse_hex_pairs(const std::string& text);

// "%02X " of every character's 8-bit code.
std::string ascii_to_hex(const std::string& text);

// STX text, a blank, the INS text as typed, a blank, and the DATA text's
// bytes as "%02X " each: always ends with a blank.
std::string rebuild_request(const std::string& stx, const std::string& ins,
                            const std::string& data_text);

}  // namespace tmx
