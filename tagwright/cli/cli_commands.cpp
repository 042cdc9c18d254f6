#include "cli_commands.h"

#include "cli_host.h"
#include "command_table.h"
#include "exit_codes.h"
#include "inventory_readers.h"
#include "reader_session.h"
#include "text_output.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;
namespace s = tagwright::session;

namespace {

void print_refusal(const p::Refusal& r, std::ostream& err) {
    err << terminal_text(r.text) << " [" << p::field_label(r.field) << "]\n";
}

}  // namespace

int run_command(const CliOptions& given, std::ostream& out, std::ostream& err) {
    const CommandSpec& command = *given.command;
    CliOptions o = given;
    if (command.check_fields) {
        if (int code = command.check_fields(o, err); code != kExitSuccess) return code;
    }
    // Every field is checked before any device work. The page goes on with
    // Read or Write after a refused Select; a script gets the whole command
    // refused instead, so it never acts on a tag it did not select.
    std::optional<s::Plan> plan;
    if (command.plan) {
        plan = command.plan(o.fields);
        const std::vector<p::Refusal> refused = s::refusals(*plan);
        if (!refused.empty()) {
            for (const auto& r : refused) print_refusal(r, err);
            return kExitRefused;
        }
    }

    // Several readers run each on a link of its own, not the shared one.
    if (several_readers(o)) return run_inventory_readers(o, out, err);
    ReaderSession session(o, err);
    if (command.link == Link::Connected) {
        if (int code = session.connect(); code != kExitSuccess) return code;
    }
    CliHost host(session, out, err);
    CommandContext context{o, session, host, out, err, plan ? &*plan : nullptr};
    if (command.run) return command.run(context);
    return exit_code(s::run_plan(*plan, host), err);
}

}  // namespace tagwright::cli
