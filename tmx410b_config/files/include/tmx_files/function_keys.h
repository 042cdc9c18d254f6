// Function codes of the reader's function cards: code n (1 to 72) makes the
// reader press the key whose usage in the keyboard page is 0x39 + n, from F1
// (0x3A) to Volume Down (0x81).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tmx::files {

constexpr int kFirstFunctionCode = 1;
constexpr int kLastFunctionCode = 72;

// The key's name; empty for a code outside 1 to 72.
std::string_view function_key_name(int code);

// Keyboard-page usage of the code's key; 0 for a code outside 1 to 72.
uint8_t function_key_usage(int code);

// The lines of the "?" help list, code 1 to 72 in order, as the form shows
// them ("001 -> F1 ").
std::vector<std::string> function_help_lines();

}  // namespace tmx::files
