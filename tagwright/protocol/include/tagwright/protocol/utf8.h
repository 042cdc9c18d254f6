// UTF-8 as the reader's texts are shown and written: one check of a byte
// sequence for every output that keeps valid characters as they are.
#pragma once

#include <cstddef>
#include <string_view>

namespace tagwright::protocol {

// Length of the valid UTF-8 sequence of two or more bytes at the start of
// `s`, or 0 (overlong forms, surrogates and values past U+10FFFF are not
// UTF-8). The code point goes to `*value` when `value` is not null.
std::size_t utf8_sequence(std::string_view s, char32_t* value = nullptr);

}  // namespace tagwright::protocol
