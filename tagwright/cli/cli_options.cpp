#include "cli_options.h"

#include <CLI/CLI.hpp>

#include "exit_codes.h"
#include "sim/uhf_reader_sim.h"
#include "tagwright/protocol/bank.h"
#include "tagwright/protocol/log_file.h"
#include "tagwright/protocol/rmc.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;

namespace {

constexpr const char* kDescription =
    "Talks to a UHF reader on a serial port. Without --port, the reader is found\n"
    "the way the utility finds it: the bridge ports are tried with the version\n"
    "command, and the first that answers is used.";

constexpr const char* kCommandsFooter =
    "Commands and their arguments:\n"
    "  discover | info | epc | tid\n"
    "  inventory [--repeat N] [--interval MS]\n"
    "  select BANK ADDR LEN DATA\n"
    "  password PWD\n"
    "  read [--password PWD | --select BANK ADDR LEN DATA] BANK ADDR LEN\n"
    "  write [--password PWD | --select BANK ADDR LEN DATA] BANK ADDR LEN DATA\n"
    "  lock MASK ACTION\n"
    "  kill PASSWORD BITS\n"
    "  rmc KEY\n"
    "\n";

constexpr const char* kFooter =
    "BANK is reserved, epc, tid, user or 0-3; every other number and DATA are hex,\n"
    "as on the reader page. Options of a command come after its name\n"
    "(tagwright-cli read --password 12 user 0 4); tagwright-cli COMMAND --help\n"
    "shows them.\n"
    "\n"
    "Exit codes: 0 success, 1 usage, 2 no reader found, 3 input refused,\n"
    "            4 no reply, 5 the reader answered with an error or no tag";

std::string rmc_key_names() {
    std::string names;
    for (const auto& k : p::rmc_keys()) {
        if (!names.empty()) names += ", ";
        names += k.name;
    }
    return names;
}

// Checks that CLI11 leaves to us; each returns an error text, empty when fine.
std::string bank_problem(const std::string& text) {
    if (p::parse_bank(text)) return {};
    return "Unknown memory bank \"" + text + "\": use reserved, epc, tid, user or 0-3.";
}

std::string check_arguments(const CliOptions& o, const CLI::App& app) {
    if (o.port && o.port->empty())
        return "--port names no port (an unset variable?); leave it out to search every port.";
    if (o.port && o.command == "discover")
        return "discover searches every port; --port does not apply.";
    if (app.count("--log") > 0 && o.command == "discover")
        return "discover sends nothing to log; --log does not apply.";
    if (!o.scenario.empty() && !o.simulate) return "--scenario applies only with --simulate.";
    if (app.count("--scenario") > 0 && o.scenario.empty()) return "--scenario names no file.";
    const std::string& c = o.command;
    if (c == "read" || c == "write" || c == "select") {
        if (auto problem = bank_problem(o.args[0]); !problem.empty()) return problem;
    }
    if (o.select) {
        if (auto problem = bank_problem((*o.select)[0]); !problem.empty()) return problem;
    }
    if (o.password && o.select) return "--password and --select exclude each other.";
    if (c == "rmc" && !p::find_rmc_key(o.args[0]))
        return "Unknown key \"" + o.args[0] + "\": use " + rmc_key_names() + ".";
    return {};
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
    std::string port;
    CLI::App app{kDescription, "tagwright-cli"};
    app.footer(std::string(kCommandsFooter) + kFooter);
    app.require_subcommand(1);
    // Global options may also follow the command's name.
    app.fallthrough();
    auto* port_option =
        app.add_option("--port", port, "use this port (e.g. COM20, ttyUSB0) instead of searching")
            ->type_name("NAME");
    app.add_flag("--simulate", o.simulate, "start the built-in simulated reader and use it");
    app.add_option("--scenario", o.scenario, "tags of the simulated reader (with --simulate)")
        ->type_name("FILE");
    app.add_option("--log", o.log_file, "append every sent and received line to FILE")
        ->type_name("FILE");

    // Each command's positional arguments, read back in order after parsing.
    auto command = [&](const char* name, const char* what,
                       std::initializer_list<std::pair<const char*, std::string>> params) {
        CLI::App* sub = app.add_subcommand(name, what);
        sub->footer(kFooter);
        for (const auto& [param, text] : params) sub->add_option(param, text)->required();
        return sub;
    };

    std::vector<CLI::App*> subs;
    subs.push_back(command("discover", "search the ports and name the reader's port", {}));
    subs.push_back(command("info", "port, firmware version and reader identifier", {}));
    subs.push_back(command("epc", "EPC of the tag in the field", {}));
    subs.push_back(command("tid", "TID of the tag in the field", {}));
    CLI::App* inventory =
        command("inventory", "multi-tag inventory; prints the counted tag table", {});
    inventory->add_option("--repeat", o.repeat, "inventory cycles (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000));
    inventory->add_option("--interval", o.interval_ms, "pause between cycles (default 0)")
        ->type_name("MS")
        ->check(CLI::Range(0, 1000000));
    subs.push_back(inventory);
    subs.push_back(command("select", "select tags by a bit pattern",
                           {{"BANK", "memory bank"},
                            {"ADDR", "bit address"},
                            {"LEN", "bit length"},
                            {"DATA", "bit data"}}));
    subs.push_back(command("password", "send the access password", {{"PWD", "access password"}}));
    std::vector<std::string> select_values;
    std::string password;
    auto pre_process = [&](CLI::App* sub) {
        sub->add_option("--password", password, "send the access password first")->type_name("PWD");
        sub->add_option("--select", select_values, "run select first")
            ->type_name("BANK ADDR LEN DATA")
            ->type_size(4)
            ->expected(1);
    };
    CLI::App* read =
        command("read", "read LEN words at word ADDR of BANK",
                {{"BANK", "memory bank"}, {"ADDR", "word address"}, {"LEN", "word count"}});
    pre_process(read);
    subs.push_back(read);
    CLI::App* write = command("write", "write LEN words of DATA at word ADDR of BANK",
                              {{"BANK", "memory bank"},
                               {"ADDR", "word address"},
                               {"LEN", "word count"},
                               {"DATA", "4 hex digits per word; shorter data is padded"}});
    pre_process(write);
    subs.push_back(write);
    subs.push_back(
        command("lock", "lock or unlock tag memory",
                {{"MASK", "lock mask, 3 hex digits"}, {"ACTION", "lock action, 3 hex digits"}}));
    subs.push_back(command(
        "kill", "kill the tag",
        {{"PASSWORD", "kill password, 8 hex digits"}, {"BITS", "recommissioning bits, 0-7"}}));
    subs.push_back(command("rmc", "remote-control key", {{"KEY", rmc_key_names()}}));

    ParseResult result;
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        result.exit_code = code == 0 ? kExitSuccess : kExitUsage;
        return result;
    }

    // Which command ran, and which of the argument slots are its own.
    for (CLI::App* sub : app.get_subcommands()) {
        o.command = sub->get_name();
        std::vector<std::string> own;
        for (const CLI::Option* opt : sub->get_options()) {
            if (opt->get_positional()) own.push_back(opt->as<std::string>());
        }
        o.args = std::move(own);
    }
    if (port_option->count() > 0) o.port = port;
    if (read->parsed() || write->parsed()) {
        if (read->count("--password") + write->count("--password") > 0) o.password = password;
        if (!select_values.empty()) o.select = select_values;
    }
    if (std::string problem = check_arguments(o, app); !problem.empty()) {
        err << "tagwright-cli: " << problem << "\nTry tagwright-cli --help.\n";
        result.exit_code = kExitUsage;
        return result;
    }
    // The scenario is an argument too: a file that cannot be read or does not
    // parse is a usage error, found before the simulated reader starts.
    if (!o.scenario.empty()) {
        std::string why;
        if (!sim::read_scenario_file(o.scenario, o.scenario_text, &why) ||
            !sim::check_scenario(o.scenario_text, &why)) {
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
    result.options = std::move(o);
    return result;
}

}  // namespace tagwright::cli
