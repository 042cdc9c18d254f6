// What the user typed: the fields the command table's arguments fill, read
// by the command's checks and its runner.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tmx/frame/link.h"

namespace tmx::cli {

struct Invocation {
    // Global options.
    std::string port = kUsbPortName;
    std::optional<int64_t> baud;
    bool simulate = false;
    std::optional<int64_t> timeout;

    // Command arguments.
    std::vector<std::string> words;  // set NAME=VALUE..., send BYTES...
    std::optional<int64_t> index;    // power, band
    std::string bank;
    std::optional<int64_t> address, length;
    std::string hex;
    std::optional<int64_t> expect;
    std::string file;
    std::optional<int64_t> start, end;  // card numbers
    std::optional<int64_t> cycles;
    std::string flags, time;
    std::string key;
    bool verify = false;
    std::string progress = "text";
    std::string save;        // settings --save FILE
    std::string from;        // set --from FILE
    bool any_model = false;  // set --from, or firmware into a loader whose model is not recorded
    bool keep_settings = false;  // firmware

    int timeout_ms() const { return static_cast<int>(timeout.value_or(kDefaultTimeoutMs)); }
    int baud_rate() const { return static_cast<int>(baud.value_or(115200)); }
};

}  // namespace tmx::cli
