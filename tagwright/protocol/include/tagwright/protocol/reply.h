// Interpretation of the reader's replies into the texts the pages show.
//
// Every function takes the reply exactly as the link collected it. EPC, TID
// and the access password only lose their reply letter; Read, Write, Lock and
// Kill first lose every line feed and then follow their rules. A reply that
// fits no rule is shown as received, never refused.
#pragma once

#include <string>
#include <string_view>

#include "tagwright/protocol/command.h"

namespace tagwright::protocol {

enum class ReplyKind {
    Data,          // tag data for the result field (EPC, TID, password, Read)
    AsReceived,    // shown as it came (also the version and identifier texts)
    NoTag,         // "(None tag in RF field.)" or the kill form without the stop
    TagError,      // an error code text, including "(X: Out of spec.)"
    PartialWrite,  // "(...Z...: ... words is written)"
};

struct Interpretation {
    ReplyKind kind;
    std::string text;
    // Where the pages put it: the red status field for everything but Data.
    bool in_status_field() const { return kind != ReplyKind::Data; }
};

// The reply without any line feed.
std::string strip_line_feeds(std::string_view reply);

// The reader check accepts a port when the first "V" of the raw reply stands at
// position 1 (right after the leading line feed).
bool is_reader_version_reply(std::string_view raw_reply);

// Text for an error code character (0, 3, 4, B, F, X); empty for any other.
std::string_view error_code_text(char code);

Interpretation interpret_version(std::string_view reply);
Interpretation interpret_reader_id(std::string_view reply);
Interpretation interpret_epc(std::string_view reply);
Interpretation interpret_tid(std::string_view reply);
Interpretation interpret_access_password(std::string_view reply);
Interpretation interpret_read(std::string_view reply);
Interpretation interpret_write(std::string_view reply);
// The page only logs a Select reply; this gives it as received for a caller
// that wants to show it.
Interpretation interpret_select(std::string_view reply);
Interpretation interpret_lock(std::string_view reply);
Interpretation interpret_kill(std::string_view reply);
Interpretation interpret_rmc(std::string_view reply);
// Multi-tag replies are shown piece by piece; see multi_reply.h. This gives the
// whole reply as received.
Interpretation interpret_multi(std::string_view reply);

// Dispatches on the command that the reply answers.
Interpretation interpret(CommandKind kind, std::string_view reply);

}  // namespace tagwright::protocol
