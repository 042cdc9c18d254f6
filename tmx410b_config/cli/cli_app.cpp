#include "cli_app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <memory>

#include "cli_host.h"
#include "command_table.h"
#include "connection.h"
#include "exit_codes.h"
#include "outcome.h"
#include "simulation.h"

namespace tmx::cli {

namespace {

// The exit code of a number outside its field's range.
constexpr int kNumberRefused = kExitRefused;

// The CLI11 side of the table: one sub-command per entry, and the typed
// text of each number argument until it is checked.
class Parser {
  public:
    explicit Parser(Invocation& in) : in_(in), app_(kProgramHelp, "tmx410b-cli") {
        app_.require_subcommand(1);
        for (const Argument& a : global_options()) add(app_, a);
        for (const Command& c : command_table()) {
            const size_t blank = c.name.rfind(' ');
            CLI::App& parent =
                blank == std::string::npos ? app_ : *apps_.at(c.name.substr(0, blank));
            CLI::App* sub = parent.add_subcommand(
                blank == std::string::npos ? c.name : c.name.substr(blank + 1), c.help);
            if (!c.run) sub->require_subcommand(1);
            for (const Argument& a : c.arguments) add(*sub, a);
            apps_[c.name] = sub;
        }
        app_.footer(synopsis());
    }

    // An exit code when the run ends here (help, a usage error).
    std::optional<int> parse(int argc, char** argv) {
        try {
            app_.parse(argc, argv);
        } catch (const CLI::CallForHelp& e) {
            return app_.exit(e);
        } catch (const CLI::ParseError& e) {
            app_.exit(e);
            return kExitUsage;
        }
        return std::nullopt;
    }

    // The command given: the deepest parsed entry with a runner.
    const Command* chosen() const {
        for (const Command& c : command_table())
            if (c.run && *apps_.at(c.name)) return &c;
        return nullptr;
    }

    // Puts the checked value of every number argument given (or with a
    // default) into its field; a refusal ends the run.
    std::optional<int> check_numbers(const std::vector<Argument>& arguments) {
        for (const Argument& a : arguments) {
            if (!a.number) continue;
            const auto typed = texts_.find(&a);
            if (typed == texts_.end() || (typed->second.empty() && a.default_text.empty()))
                continue;
            const NumberResult r = parse_number(a.range, typed->second);
            if (!r.ok()) return refuse_number(r.error);
            if (!a.values.empty() &&
                std::find(a.values.begin(), a.values.end(), *r.value) == a.values.end()) {
                std::string list;
                for (int64_t v : a.values) list += (list.empty() ? "" : ", ") + std::to_string(v);
                return refuse_number(a.range.name.data() + std::string(" takes one of ") + list);
            }
            in_.*(a.number) = *r.value;
        }
        return std::nullopt;
    }

  private:
    // Every command with its arguments, so that --help (and the manual page
    // made from it) names every option.
    static std::string synopsis() {
        auto upper = [](std::string t) {
            for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return t;
        };
        std::string out = "Commands and their arguments (COMMAND --help for each):\n";
        for (const Command& c : command_table()) {
            if (!c.run) continue;
            std::string line = "  tmx410b-cli " + c.name;
            for (const Argument& a : c.arguments) {
                const bool option = a.name.rfind("--", 0) == 0;
                std::string value = a.number ? std::string(a.range.name) : upper(a.name);
                if (option) value = a.number ? "N" : upper(a.name.substr(2));
                if (!a.choices.empty()) {
                    value.clear();
                    for (const auto& choice : a.choices)
                        value += (value.empty() ? "" : "|") + choice;
                }
                if (a.texts) value += "...";
                std::string shown = option ? a.name + (a.flag ? "" : " " + value) : value;
                line += " " + (a.required ? shown : "[" + shown + "]");
            }
            out += line + "\n";
        }
        return out;
    }

    void add(CLI::App& to, const Argument& a) {
        CLI::Option* o = nullptr;
        if (a.text) {
            o = to.add_option(a.name, in_.*(a.text), a.help);
            if (!a.choices.empty()) o->check(CLI::IsMember(a.choices));
            if (!(in_.*(a.text)).empty()) o->capture_default_str();
        } else if (a.texts) {
            o = to.add_option(a.name, in_.*(a.texts), a.help);
        } else if (a.flag) {
            o = to.add_flag(a.name, in_.*(a.flag), a.help);
        } else {
            std::string& text = texts_[&a];
            text = a.default_text;
            o = to.add_option(a.name, text, a.help)->type_name("INT");
            if (!text.empty()) o->capture_default_str();
        }
        if (a.required) o->required();
    }

    static int refuse_number(const std::string& why) {
        std::cerr << "tmx410b-cli: " << why << "\n";
        return kNumberRefused;
    }

    Invocation& in_;
    CLI::App app_;
    std::map<std::string, CLI::App*> apps_;
    std::map<const Argument*, std::string> texts_;
};

}  // namespace

int run_cli(int argc, char** argv) {
    Invocation in;
    Parser parser(in);
    if (auto rc = parser.parse(argc, argv)) return *rc;
    const Command* command = parser.chosen();
    if (!command) return kExitUsage;
    if (auto rc = parser.check_numbers(global_options())) return *rc;
    if (auto rc = parser.check_numbers(command->arguments)) return *rc;
    // Input is checked before anything is sent.
    if (command->check)
        if (auto rc = command->check(in)) return *rc;

    Simulation simulation;
    if (in.simulate)
        if (auto rc = simulation.start(in)) return *rc;

    CliHost host;
    host.port = in.port;
    host.baud = std::to_string(in.baud_rate());
    TmxLink link(host);
    link.set_default_timeouts(static_cast<uint32_t>(in.timeout_ms()));
    Context ctx{in, host, link};
    if (command->reader == Reader::Connected && !link.connect()) return no_reader(ctx);
    return command->run(ctx);
}

}  // namespace tmx::cli
