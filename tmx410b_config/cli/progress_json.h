// One JSON object a line for scripts that follow a firmware upgrade.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tmx::cli {

// A JSON string literal of `text`, quotes included.
std::string json_string(std::string_view text);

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
