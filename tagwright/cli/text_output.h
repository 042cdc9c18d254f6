// Replies as a terminal line: what the reader sent, without the line breaks
// that frame it.
#pragma once

#include <string>
#include <string_view>

#include "tagwright/protocol/tag_table.h"

namespace tagwright::cli {

// The tag table as inventory prints it: a TAG and a Count column, the tags
// as terminal_text shows them.
std::string table_text(const protocol::TagTable& table);

// Drops the CR and LF at both ends; CR and LF inside become spaces. Valid
// UTF-8 is kept as it is; every other byte that is not printable ASCII (C0,
// DEL, bytes of no valid sequence, and the C1 controls in either form) is
// shown as "\xNN".
std::string terminal_text(std::string_view text);

}  // namespace tagwright::cli
