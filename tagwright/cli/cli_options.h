// Command-line options and arguments of tagwright-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tagwright::cli {

struct CliOptions {
    std::string command;                             // discover, info, epc, ...
    std::vector<std::string> args;                   // the command's own arguments
    std::string port;                                // --port: skip discovery
    std::string log_file;                            // --log: append every line
    std::optional<std::string> password;             // --password: pre-process
    std::optional<std::vector<std::string>> select;  // --select BANK ADDR LEN DATA
    bool simulate = false;                           // --simulate: in-process simulated reader
    std::string scenario;                            // --scenario FILE for the simulated reader
    int repeat = 1;                                  // --repeat N (inventory)
    int interval_ms = 0;                             // --interval MS (inventory)
    bool help = false;
};

// Parses argv. On failure returns nothing and sets `error`.
std::optional<CliOptions> parse_options(int argc, const char* const* argv, std::string& error);

// The usage text of --help.
const char* usage_text();

}  // namespace tagwright::cli
