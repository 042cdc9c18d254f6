#include <cerrno>
#include <iomanip>

#include "cli_host.h"
#include "cli_options.h"
#include "exit_codes.h"
#include "inventory_outputs.h"
#include "inventory_reconnect.h"
#include "inventory_watch.h"
#include "output_error.h"
#include "platform/system.h"
#include "quiet_link_messages.h"
#include "runners.h"
#include "tagwright/protocol/tag_table.h"
#include "tagwright/session/inventory_reply.h"
#include "text_output.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;
namespace s = tagwright::session;

namespace {

constexpr int64_t kPauseStepMs = 100;

}  // namespace

int run_inventory(CommandContext& c) {
    const InventoryOptions& o = c.options.inventory;
    c.host.set_quiet(true);
    InventoryOutputs outputs(o.records, c);
    // --reconnect and the records both know the reader by its ID: one question serves both.
    s::ExchangeResult id;
    if (o.reconnect || outputs.needs_reader_id())
        id = s::run_plan(s::plan_reader_id(), c.host).last;
    InventoryReconnect reconnect(c.session, c.host, c.err);
    if (o.reconnect && !reconnect.remember_reader(id)) return kExitNoReply;
    const QuietLinkMessages quiet_link(o.reconnect);
    InventoryWatch watch(c.err, o.watch, o.repeat);
    p::TagTable table;
    const s::Plan plan = s::plan_multi();
    if (int code = outputs.start(id); code != kExitSuccess) return outputs.finish(code);
    int answered = 0;
    int cut_cycles = 0;
    bool last_cut = false;
    for (int cycle = 1; cycle <= o.repeat && !outputs.interrupted(); ++cycle) {
        const s::PlanResult r = s::run_plan(plan, c.host);
        const platform::SystemTime read_at = platform::system_time_utc();
        std::vector<std::size_t> touched;
        last_cut = false;
        if (r.last.replied) {
            ++answered;
            touched = table.merge_reply(r.last.reply);
            if (!s::inventory_complete(r.last)) {
                // The table counts what came; the records of the cycle are not
                // written, so no consumer takes a part of the field for all of it.
                last_cut = true;
                ++cut_cycles;
                watch.hide();
                c.err << s::inventory_cut_text(s::inventory_tag_count(r.last.reply)) << "\n"
                      << std::flush;
            }
        } else if (!o.reconnect) {
            watch.hide();
            no_reply(r.last, c.err);
        }
        if (outputs.table_on_output()) {
            watch.before_output();
            if (o.repeat > 1) c.out << "Cycle " << cycle << " of " << o.repeat << "\n";
            c.out << table_text(table);
            // Each cycle reaches a pipe as it ends, not in blocks of 4 KiB.
            if (!c.out.flush()) {
                note_output_error(errno);
                return outputs.finish(kExitNoReply);
            }
        }
        // Records may go to standard output, the broker's notices to standard error.
        if (outputs.needs_reader_id()) watch.hide();
        if (int code = last_cut ? kExitSuccess
                                : outputs.write_cycle(static_cast<uint64_t>(cycle), read_at, table,
                                                      touched);
            code != kExitSuccess)
            return outputs.finish(code);
        watch.cycle_done(cycle, table.size(), touched.size());
        const bool lost =
            !r.last.replied || !m_bConnectFlag || r.last.reply_state == kCorvelReplyLost;
        if (o.reconnect && lost && cycle < o.repeat) {
            watch.hide();
            outputs.reader_lost(true);
            if (!reconnect.wait_for_reader([&] { return outputs.interrupted(); })) break;
            outputs.reader_lost(false);
        } else if (!m_bConnectFlag) {
            // Repeats stop once the link has given the reader up.
            watch.hide();
            c.err << "The reader is gone; the inventory stops.\n";
            return outputs.finish(kExitNoReply);
        }
        // In short steps, so that a signal is heard while records wait for a broker.
        for (int64_t left = cycle < o.repeat ? o.interval_ms : 0;
             left > 0 && !outputs.interrupted(); left -= kPauseStepMs)
            watch.pause(static_cast<uint32_t>(std::min<int64_t>(left, kPauseStepMs)));
    }
    // The broker's closing lines go to standard error.
    if (outputs.needs_reader_id()) watch.hide();
    if (cut_cycles > 0) {
        // The run's last word says it, also when later cycles were whole.
        if (!last_cut) {
            watch.hide();
            c.err << "the reader's reply was cut in " << cut_cycles << " of " << o.repeat
                  << " cycles: the field may hold more\n";
        }
        return outputs.finish(kExitNoReply);
    }
    return outputs.finish(answered > 0 ? kExitSuccess : kExitNoReply);
}

}  // namespace tagwright::cli
