// tmx410b-cli's commands as one table: each entry names the command, says
// what it does and what success means, lists its arguments with their
// checks and the fields they fill, and gives its runner. The CLI11
// sub-commands and the dispatch are built from it (cli_app.cpp), so adding
// a command is adding an entry.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "invocation.h"
#include "tmx/frame/link.h"
#include "tmx/frame/number_field.h"

namespace tmx::cli {

class CliHost;

// What a runner works with: the typed fields and the link (connected when
// the command's reader is Reader::Connected).
struct Context {
    Invocation& in;
    CliHost& host;
    TmxLink& link;
};

// An argument: positional when its name has no leading "--". Exactly one of
// the field pointers is set.
struct Argument {
    std::string name;
    std::string help;
    bool required = false;
    std::string Invocation::*text = nullptr;
    std::vector<std::string> Invocation::*texts = nullptr;
    bool Invocation::*flag = nullptr;
    // A number, checked with `range` once the command line is parsed; its
    // text is `default_text` when it was not given (empty: stays unset).
    std::optional<int64_t> Invocation::*number = nullptr;
    NumberField range{};
    std::string default_text;
    // The only values taken, when the argument has such a list.
    std::vector<std::string> choices;  // a text
    std::vector<int64_t> values;       // a number
};

Argument text_argument(std::string name, std::string help, std::string Invocation::*field,
                       bool required = true);
Argument texts_argument(std::string name, std::string help,
                        std::vector<std::string> Invocation::*field);
Argument number_argument(std::string name, std::string help,
                         std::optional<int64_t> Invocation::*field, NumberField range,
                         bool required = true, std::string default_text = {});
Argument flag_argument(std::string name, std::string help, bool Invocation::*field);

enum class Reader {
    None,       // runs without a reader (ports, cards load)
    Connected,  // the dispatch connects first; no reader is exit 2
    Own,        // the runner connects itself (info, firmware)
};

struct Command {
    std::string name;  // "power", or "cards read" below the group "cards"
    std::string help;
    std::vector<Argument> arguments;
    Reader reader = Reader::Connected;
    // Further checks of the typed fields before anything is sent; an exit
    // code ends the run there.
    std::optional<int> (*check)(Invocation& in) = nullptr;
    int (*run)(Context& ctx) = nullptr;  // null: a group of sub-commands
};

// The global options, then every command in the order --help lists them.
const std::vector<Argument>& global_options();
const std::vector<Command>& command_table();

// The program's description for --help.
extern const char* const kProgramHelp;

}  // namespace tmx::cli
