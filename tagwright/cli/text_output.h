// Replies as a terminal line: what the reader sent, without the line breaks
// that frame it.
#pragma once

#include <string>
#include <string_view>

namespace tagwright::cli {

// Drops the CR and LF at both ends; CR and LF inside become spaces, and any
// other control byte (C0, DEL and the C1 range 0x80-0x9F) is shown as "\xNN".
std::string terminal_text(std::string_view text);

}  // namespace tagwright::cli
