#include "cli_host.h"
#include "exit_codes.h"
#include "runners.h"
#include "text_output.h"

namespace tagwright::cli {

namespace s = tagwright::session;

int run_discover(CommandContext& c) {
    return c.session.discover(c.out);
}

int run_info(CommandContext& c) {
    c.out << "Port: " << c.session.port() << " , 38400, n, 8, 1\n";
    c.host.set_quiet(true);
    // As the main window fills them: read whatever the write returned.
    const s::PlanResult v = s::run_plan(s::plan_version(), c.host);
    c.out << "Firmware version: " << (v.last.replied ? terminal_text(v.last.reply) : "") << "\n";
    const s::PlanResult r = s::run_plan(s::plan_reader_id(), c.host);
    c.out << "Reader ID: " << (r.last.replied ? terminal_text(r.last.reply) : "") << "\n";
    if (!v.last.replied || !r.last.replied)
        return no_reply(v.last.replied ? r.last : v.last, c.err);
    return kExitSuccess;
}

}  // namespace tagwright::cli
