// The options of `tagwright-cli commission`, and epc-encode's --filter.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "tagwright/session/commission.h"

namespace CLI {
class App;
}

namespace tagwright::cli {

struct CliOptions;

struct CommissionOptions {
    int count = 0;                  // --count K
    std::optional<uint64_t> start;  // --start S
    std::string log_file;           // --log FILE: the CSV rows, also the memory of a rerun
    std::string password_file;      // --access-password-file F
    bool lock = false;              // --lock
    bool permanent = false;         // --permanent
    // Worked out before the port is touched:
    std::string access_password;      // 8 hex digits; empty without a file
    session::CommissionLog log;       // what the log holds so far
    bool log_needs_line_end = false;  // its last line has no line end yet
    session::SerialTemplate serial_template;
    uint64_t first_serial = 1;
};

void add_epc_filter_option(CLI::App& sub, CliOptions& options);

void add_commission_options(CLI::App& sub, CliOptions& options);
// The options' own problems (usage): the count, the password file, the log.
std::string check_commission_options(CliOptions& options, const CLI::App& sub);
// Refusals of the template and --start against the log: kExitRefused with
// the reason on `err`, else kExitSuccess.
int check_commission_fields(CliOptions& options, std::ostream& err);

}  // namespace tagwright::cli
