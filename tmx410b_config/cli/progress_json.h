// One JSON object a line for scripts that follow a firmware upgrade.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tmx::cli {

// A JSON string literal of `text`, quotes included. Always valid UTF-8: a
// byte that is not part of a well-formed UTF-8 sequence stands for the
// Latin-1 character of its value.
std::string json_string(std::string_view text);

// `text` for a terminal: control characters and bytes that are not
// well-formed UTF-8 as \xNN, so a file's header or a port name cannot move
// the cursor or end a line.
std::string escaped_text(std::string_view text);

struct ProgressLine {
    int percent = 0;
    std::string text;
    int attempt = 1;
    std::optional<bool> ok;  // set on the last line: "result"
    std::string reason;      // the last line's, when it failed
};

// {"percent":45,"text":"Firmware upgrade..","attempt":1}, and on the last
// line also "result":"ok" or "result":"error" with "reason".
std::string progress_json(const ProgressLine& line);

}  // namespace tmx::cli
