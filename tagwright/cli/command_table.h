// The commands of tagwright-cli, one entry each: the CLI11 sub-commands, the
// checks of their arguments, the reader fields they fill and what runs them
// are all built from this table. Adding a command is adding an entry.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "tagwright/session/plan.h"
#include "tagwright/session/reader_fields.h"

namespace CLI {
class App;
}

namespace tagwright::cli {

struct CliOptions;
class CliHost;
class ReaderSession;

// How an argument is checked before any device work.
enum class ArgumentCheck {
    Text,    // checked by the command's plan, as the reader page checks it
    Bank,    // a bank name or digit (protocol::parse_bank)
    RmcKey,  // a remote-control key name
};

// Where an argument goes once it passed its check.
using ArgumentTarget = std::variant<std::string session::ReaderFields::*,  // a text field
                                    int session::ReaderFields::*,          // a bank list
                                    std::string CliOptions::*>;            // an option of ours

struct ArgumentSpec {
    const char* name;  // as --help shows it: BANK, ADDR, ...
    const char* help;
    ArgumentCheck check;
    ArgumentTarget target;
};

// What a runner gets: the parsed options, the connected reader, and the
// streams. `plan` is the command's plan when it has one.
struct CommandContext {
    const CliOptions& options;
    ReaderSession& session;
    CliHost& host;
    std::ostream& out;
    std::ostream& err;
    const session::Plan* plan = nullptr;
};

enum class Link {
    Connected,   // connects before it runs (found, or --port)
    SearchOnly,  // only searches the ports (discover): no --port, no --log
    None,        // no reader at all (epc-decode): no --port, --log or --simulate
};

struct CommandSpec {
    std::string_view name;
    std::string_view help;
    std::span<const ArgumentSpec> arguments = {};
    // The command's own options ("[--repeat N]"), for the overview in --help.
    std::string_view options_synopsis = {};
    // Adds the command's own options to its sub-command, bound to `options`.
    void (*add_options)(CLI::App& sub, CliOptions& options) = nullptr;
    // Checks the command's own options once parsed, before any device work;
    // returns the problem, empty when there is none.
    std::string (*check_options)(CliOptions& options, const CLI::App& sub) = nullptr;
    // Refusals of the command's own fields that need more than one option
    // (exit kExitRefused, the reasons on `err`), found before the port is
    // touched; may work out what the run needs into `options`.
    int (*check_fields)(CliOptions& options, std::ostream& err) = nullptr;
    // The plan the reader fields make. Its refusals are found before the
    // port is touched.
    session::Plan (*plan)(const session::ReaderFields& fields) = nullptr;
    // Runs the command once connected; without one, the plan is run and its
    // reply printed. Returns the exit code.
    int (*run)(CommandContext& context) = nullptr;
    // What the command needs of the reader; `run` of the others gets a
    // session that is not connected.
    Link link = Link::Connected;
};

std::span<const CommandSpec> command_table();
const CommandSpec* find_command(std::string_view name);

}  // namespace tagwright::cli
