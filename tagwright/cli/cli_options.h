// Command-line options and arguments of tagwright-cli.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commission_options.h"
#include "inventory_options.h"
#include "tagwright/session/reader_fields.h"

namespace tagwright::cli {

struct CommandSpec;

struct CliOptions {
    const CommandSpec* command = nullptr;            // the entry of the command table
    session::ReaderFields fields;                    // filled by the arguments and pre-process
    std::string rmc_key;                             // rmc KEY
    std::string epc_hex;                             // epc-decode HEX
    std::string epc_uri;                             // epc-encode URI
    std::string commission_template;                 // commission TEMPLATE
    std::optional<std::string> epc_filter;           // epc-encode --filter F
    CommissionOptions commission;                    // commission's own options
    bool tid_decode = false;                         // tid --decode
    bool verify = false;                             // write --verify
    std::optional<std::string> port;                 // --port: skip discovery
    std::vector<std::string> ports;                  // every --port (inventory takes several)
    std::string log_file;                            // --log: append every line
    std::optional<std::string> password;             // read/write --password: pre-process
    std::optional<std::vector<std::string>> select;  // read/write --select BANK ADDR LEN DATA
    bool simulate = false;                           // --simulate: in-process simulated reader
    std::string scenario;                            // --scenario FILE for the simulated reader
    std::string scenario_text;                       // its contents, read and checked once
    InventoryOptions inventory;                      // inventory's own options
};

// Result of parsing argv: the options to run, or the exit code to end with
// (0 after --help, kExitUsage after a mistake) once the help or the error
// was written. Every argument is checked here, before any device work.
struct ParseResult {
    std::optional<CliOptions> options;
    int exit_code = 0;
};

ParseResult parse_options(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace tagwright::cli
