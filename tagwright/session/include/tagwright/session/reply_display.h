// What a reply changes on the reader page, and what it means for a script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tagwright/protocol/reply.h"
#include "tagwright/session/exchange.h"

namespace tagwright::session {

// The page's result and status fields a reply can fill.
enum class Output {
    EpcResult,        // 1015
    TidResult,        // 1038
    ReadData,         // 1027 (also the access password's reply)
    ReadWriteStatus,  // 1080
    LockStatus,       // 1081
    KillStatus,       // 1055
};
int control_id(Output output);

// Status fields draw their text in red; result fields in the normal colour.
enum class TextColour { Normal, Red };
constexpr uint32_t kStatusTextRgb = 0xFF0000;  // RGB(255, 0, 0)

struct OutputText {
    Output field;
    std::string text;  // replaces the field's whole content
    TextColour colour;
};

// How the command line judges a reply.
enum class Outcome {
    Success,
    ReaderError,  // an error code, no tag, or no data where data was asked for
};

struct ReplyShown {
    std::vector<std::string> log_lines;       // received lines for the log, in order
    std::vector<OutputText> outputs;          // field texts, in the order the page sets them
    protocol::Interpretation interpretation;  // the reply's text as a line of output
    Outcome outcome = Outcome::Success;
};

// The display of a reply to `exchange` (exactly as the link collected it).
ReplyShown show_reply(const Exchange& exchange, std::string_view reply);

}  // namespace tagwright::session
