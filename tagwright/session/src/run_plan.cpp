#include "tagwright/session/run_plan.h"

namespace tagwright::session {

PlanResult run_plan(const Plan& plan, PlanHost& host) {
    PlanResult result;
    std::size_t last_send = plan.size();
    for (std::size_t i = 0; i < plan.size(); ++i) {
        if (std::holds_alternative<Send>(plan[i])) last_send = i;
    }
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const Step& step = plan[i];
        if (const auto* set = std::get_if<SetField>(&step)) {
            host.set_field(set->field, set->text);
        } else if (const auto* refuse = std::get_if<Refuse>(&step)) {
            host.refuse(*refuse);
            if (refuse->ends_command) {
                result.refused = true;
                return result;
            }
        } else {
            const Exchange& exchange = std::get<Send>(step).exchange;
            host.log_sent(exchange.log_text);
            result.sent = true;
            result.last = host.transfer(exchange);
            result.shown.reset();
            if (!result.last.replied) continue;  // the display stays as it was
            ReplyShown shown = show_reply(exchange, result.last.reply);
            for (const std::string& line : shown.log_lines) host.log_received(line);
            host.show(exchange, shown, i == last_send);
            result.shown = std::move(shown);
        }
    }
    return result;
}

}  // namespace tagwright::session
