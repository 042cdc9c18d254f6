#include "cli_host.h"
#include "cli_options.h"
#include "exit_codes.h"
#include "runners.h"
#include "tagwright/protocol/rmc.h"
#include "text_output.h"

namespace tagwright::cli {

namespace s = tagwright::session;

int run_rmc(CommandContext& c) {
    const protocol::RmcKey* key = protocol::find_rmc_key(c.options.rmc_key);  // checked already
    bool power_on = false;
    c.host.set_quiet(true);
    const s::PlanResult r = s::run_plan(s::plan_rmc_key(*key, power_on), c.host);
    if (!r.last.replied) return no_reply(r.last, c.err);
    c.out << terminal_text(r.last.reply) << "\n";
    return kExitSuccess;
}

}  // namespace tagwright::cli
