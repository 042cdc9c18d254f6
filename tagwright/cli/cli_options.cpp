#include "cli_options.h"

#include <CLI/CLI.hpp>

#include "argument_checks.h"
#include "command_table.h"
#include "exit_codes.h"
#include "pre_process_options.h"
#include "tagwright/protocol/log_file.h"
#include "tagwright/session/simulated_reader.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;

namespace {

constexpr const char* kDescription =
    "Talks to a UHF reader on a serial port. Without --port, the reader is found\n"
    "the way the utility finds it: the bridge ports are tried with the version\n"
    "command, and the first that answers is used.";

constexpr const char* kFooter =
    "BANK is reserved, epc, tid, user or 0-3; every other number and DATA are hex,\n"
    "as on the reader page. Options of a command come after its name\n"
    "(tagwright-cli read --password 12 user 0 4); tagwright-cli COMMAND --help\n"
    "shows them.\n"
    "\n"
    "Exit codes: 0 success, 1 usage (also a log or --output file that cannot\n"
    "            be opened or written at the start), 2 no reader found, 3 input\n"
    "            refused or nothing to decode, 4 no reply, output or records not\n"
    "            written (also a reader of several that missed a cycle), 5 the\n"
    "            reader answered with an error or no tag, or write --verify read\n"
    "            back other words (commission: a tag failed), 130 inventory\n"
    "            --publish interrupted (the last line says what the broker did\n"
    "            not take) or commission ended between tags";

// "  inventory [--repeat N] [--interval MS]", one line a command; commands
// without arguments or options share a line ("discover | info | ...").
std::string commands_overview() {
    std::string text = "Commands and their arguments:\n";
    std::string bare;
    auto flush_bare = [&] {
        if (!bare.empty()) text += "  " + bare + "\n";
        bare.clear();
    };
    for (const CommandSpec& c : command_table()) {
        if (c.arguments.empty() && c.options_synopsis.empty()) {
            if (!bare.empty()) bare += " | ";
            bare += c.name;
            continue;
        }
        flush_bare();
        std::string line = "  " + std::string(c.name);
        if (!c.options_synopsis.empty()) line += " " + std::string(c.options_synopsis);
        for (const ArgumentSpec& a : c.arguments) line += std::string(" ") + a.name;
        text += line + "\n";
    }
    flush_bare();
    return text + "\n";
}

std::string argument_problem(const ArgumentSpec& a, const std::string& value) {
    switch (a.check) {
        case ArgumentCheck::Bank:
            return bank_problem(value);
        case ArgumentCheck::RmcKey:
            return rmc_key_problem(value);
        case ArgumentCheck::Text:
            return {};
    }
    return {};
}

// Puts a checked argument where its entry says.
void fill(const ArgumentSpec& a, const std::string& value, CliOptions& o) {
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, int session::ReaderFields::*>) {
                o.fields.*member = bank_index(value);
            } else if constexpr (std::is_same_v<Member, std::string session::ReaderFields::*>) {
                o.fields.*member = value;
            } else {
                o.*member = value;
            }
        },
        a.target);
}

// A command's sub-command and the slots its positional arguments land in.
struct SubCommand {
    const CommandSpec* spec;
    CLI::App* app;
    std::vector<std::string> values;
};

void add_sub_command(CLI::App& app, const CommandSpec& spec, CliOptions& o, SubCommand& sub) {
    sub.spec = &spec;
    sub.app = app.add_subcommand(std::string(spec.name), std::string(spec.help));
    sub.app->footer(kFooter);
    sub.values.resize(spec.arguments.size());
    for (size_t i = 0; i < spec.arguments.size(); ++i) {
        const ArgumentSpec& a = spec.arguments[i];
        const std::string help = a.check == ArgumentCheck::RmcKey ? rmc_key_names() : a.help;
        sub.app->add_option(a.name, sub.values[i], help)->required();
    }
    if (spec.add_options) spec.add_options(*sub.app, o);
}

// The checks of options and arguments that CLI11 leaves to us.
std::string check_arguments(const CliOptions& o, const SubCommand& sub, const CLI::App& app) {
    const CommandSpec& c = *sub.spec;
    for (const std::string& port : o.ports) {
        if (port.empty())
            return "--port names no port (an unset variable?); leave it out to search every port.";
    }
    const std::string name(c.name);
    if (o.ports.size() > 1 && name != "inventory")
        return name + " takes one --port; only inventory runs several readers.";
    if (c.link == Link::None && (!o.ports.empty() || app.count("--log") > 0 || o.simulate))
        return name + " needs no reader; --port, --log and --simulate do not apply.";
    if (!o.ports.empty() && c.link == Link::SearchOnly)
        return name + " searches every port; --port does not apply.";
    if (app.count("--log") > 0 && c.link == Link::SearchOnly)
        return name + " sends nothing to log; --log does not apply.";
    if (!o.scenario.empty() && !o.simulate) return "--scenario applies only with --simulate.";
    if (const char* why = session::SimulatedReader::unavailable_reason(); why && o.simulate)
        return why;
    if (app.count("--scenario") > 0 && o.scenario.empty()) return "--scenario names no file.";
    for (size_t i = 0; i < c.arguments.size(); ++i) {
        if (auto problem = argument_problem(c.arguments[i], sub.values[i]); !problem.empty())
            return problem;
    }
    return pre_process_problem(o);
}

// After every other check, as it creates the file.
std::string log_problem(const CliOptions& o, const CLI::App& app) {
    if (app.count("--log") == 0) return {};
    if (o.log_file.empty()) return "--log names no file.";
    std::string why;
    if (!p::check_log_file(o.log_file, &why))
        return "Cannot write the log file " + o.log_file + ": " + why + ".";
    return {};
}

}  // namespace

ParseResult parse_options(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CliOptions o;
    std::vector<std::string> ports;
    CLI::App app{kDescription, "tagwright-cli"};
    app.footer(commands_overview() + kFooter);
    app.require_subcommand(1);
    // Global options may also follow the command's name.
    app.fallthrough();
    auto* port_option =
        app.add_option("--port", ports,
                       "use this port (e.g. COM20, ttyUSB0) instead of searching; inventory "
                       "takes it more than once, one reader a port")
            ->type_name("NAME")
            ->expected(1)
            ->take_all();
    app.add_flag("--simulate", o.simulate, "start the built-in simulated reader and use it");
    app.add_option("--scenario", o.scenario, "tags of the simulated reader (with --simulate)")
        ->type_name("FILE");
    app.add_option("--log", o.log_file, "append every sent and received line to FILE")
        ->type_name("FILE");

    const auto table = command_table();
    std::vector<SubCommand> subs(table.size());
    for (size_t i = 0; i < table.size(); ++i) add_sub_command(app, table[i], o, subs[i]);

    ParseResult result;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        result.exit_code = code == 0 ? kExitSuccess : kExitUsage;
        return result;
    }

    const SubCommand* chosen = nullptr;
    for (const SubCommand& sub : subs) {
        if (sub.app->parsed()) chosen = &sub;
    }
    if (!chosen) {  // require_subcommand(1) makes this unreachable
        result.exit_code = kExitUsage;
        return result;
    }
    o.command = chosen->spec;
    o.ports = ports;
    if (port_option->count() == 1 && !ports.empty()) o.port = ports.front();
    if (std::string problem = check_arguments(o, *chosen, app); !problem.empty()) {
        err << "tagwright-cli: " << problem << "\nTry tagwright-cli --help.\n";
        result.exit_code = kExitUsage;
        return result;
    }
    fill_pre_process(o, o.fields);
    for (size_t i = 0; i < chosen->spec->arguments.size(); ++i)
        fill(chosen->spec->arguments[i], chosen->values[i], o);
    // The scenario is an argument too: a file that cannot be read or does not
    // parse is a usage error, found before the simulated reader starts.
    if (!o.scenario.empty()) {
        std::string why;
        if (!session::SimulatedReader::read_scenario(o.scenario, o.scenario_text, &why)) {
            err << "tagwright-cli: " << why << "\n";
            result.exit_code = kExitUsage;
            return result;
        }
    }
    if (std::string problem = log_problem(o, app); !problem.empty()) {
        err << "tagwright-cli: " << problem << "\n";
        result.exit_code = kExitUsage;
        return result;
    }
    if (chosen->spec->check_options) {
        if (std::string problem = chosen->spec->check_options(o, *chosen->app); !problem.empty()) {
            err << "tagwright-cli: " << problem << "\n";
            result.exit_code = kExitUsage;
            return result;
        }
    }
    result.options = std::move(o);
    return result;
}

}  // namespace tagwright::cli
