// The remote-control keys of the RMC page and the "M" lines they send.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tagwright::protocol {

struct RmcKey {
    int control;                 // button number on the RMC page
    std::string_view name;       // short name for the command line, e.g. "green-on"
    std::string_view line;       // the M line it sends
    std::string_view alternate;  // Power: every second press sends this; else empty
    int reply_colour;            // colour index of its reply in the log
    bool long_press;             // PAIR: the reply is read about 5 s later
};

// The ten keys in the order of the page's key table.
std::span<const RmcKey> rmc_keys();
const RmcKey* find_rmc_key(std::string_view name);
const RmcKey* find_rmc_key(int control);

// "M0," key code, ",0," times: the line of a key press.
std::string rmc_key_line(std::string_view key_code, std::string_view times = "2");

// ">>> " and the line: how the RMC page logs a sent line.
std::string rmc_log_text(std::string_view line);

}  // namespace tagwright::protocol
