#include "inventory_reconnect.h"

#include "platform/system.h"
#include "tagwright/session/inventory_record.h"
#include "tagwright/session/run_plan.h"
#include "text_output.h"

namespace tagwright::cli {

namespace s = tagwright::session;

namespace {
// Between two tries: a replugged bridge takes about this long to reappear.
constexpr uint32_t kRetryMs = 500;
}  // namespace

std::string InventoryReconnect::ask_reader_id() {
    host_.set_quiet(true);
    const s::PlanResult r = s::run_plan(s::plan_reader_id(), host_);
    return r.last.replied ? s::reader_id_text(r.last.reply) : std::string();
}

bool InventoryReconnect::remember_reader(const s::ExchangeResult& id) {
    if (id.replied) reader_id_ = s::reader_id_text(id.reply);
    if (!reader_id_.empty()) return true;
    no_reply(id, err_);
    return false;
}

bool InventoryReconnect::wait_for_reader(const std::function<bool()>& give_up) {
    err_ << "reader lost\n" << std::flush;
    std::set<std::pair<std::string, std::string>> said;  // (ID, port) of readers not ours
    const auto ours = [&](const std::string& port) {
        const std::string id = ask_reader_id();
        if (id == reader_id_) return true;
        if (!id.empty() && said.emplace(id, port).second) {
            err_ << "another reader (" << terminal_text(id) << ") answered on " << port
                 << "; waiting for " << terminal_text(reader_id_) << "\n"
                 << std::flush;
        }
        return false;
    };
    // Every try searches on past readers of another ID.
    for (;;) {
        if (give_up && give_up()) return false;
        if (session_.reopen(ours)) break;
        platform::sleep_ms(kRetryMs);
    }
    err_ << "reader back\n" << std::flush;
    return true;
}

}  // namespace tagwright::cli
