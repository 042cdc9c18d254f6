// Walking a plan: one loop for the reader page and the command line.
#pragma once

#include <optional>
#include <string>

#include "tagwright/session/plan.h"
#include "tagwright/session/reply_display.h"

namespace tagwright::session {

// What the caller does for each step; the page puts texts into its controls
// and its log list, the command line prints.
class PlanHost {
  public:
    virtual ~PlanHost() = default;
    virtual void set_field(protocol::Field field, const std::string& text) = 0;
    // Message box (or error line) and focus on the field.
    virtual void refuse(const Refuse& refusal) = 0;
    // Sent and received lines of the communication log.
    virtual void log_sent(const std::string& text) = 0;
    virtual void log_received(const std::string& text) = 0;
    // Writes and reads as the exchange says (see link_transfer.h).
    virtual ExchangeResult transfer(const Exchange& exchange) = 0;
    // Puts the texts of a reply into their fields. `last` is true for the
    // plan's final exchange (the command itself, not its pre-process).
    virtual void show(const Exchange& exchange, const ReplyShown& shown, bool last) = 0;
};

struct PlanResult {
    bool refused = false;             // a refusal ended the plan
    bool sent = false;                // at least one exchange ran
    ExchangeResult last;              // the link's result of the last exchange that ran
    std::optional<ReplyShown> shown;  // its display, when it got a reply
};

// Runs the steps in order: each exchange logs its sent line, transfers, and
// when a reply came logs it and shows it. A refusal that ends the command
// stops the walk.
PlanResult run_plan(const Plan& plan, PlanHost& host);

}  // namespace tagwright::session
