// The plan of one reader command: the steps a click on the reader page (or a
// command of tagwright-cli) runs, in the page's order, worked out from the
// raw field texts before anything is sent.
//
// A step puts a formed text back into a field (padded passwords, padded write
// data), refuses a field (message, focus, and usually the end of the command)
// or runs one exchange. The page and the command line both walk the same plan
// (see run_plan.h), so they send the same bytes and refuse with the same words.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tagwright/protocol/field_check.h"
#include "tagwright/protocol/rmc.h"
#include "tagwright/session/exchange.h"
#include "tagwright/session/reader_fields.h"

namespace tagwright::session {

struct SetField {
    protocol::Field field;
    std::string text;
};

struct Refuse {
    protocol::Refusal refusal;
    // Whether the command ends here; every refusal of the reader page's
    // commands does (a refused Select before Read or Write included).
    bool ends_command = true;
};

struct Send {
    Exchange exchange;
};

using Step = std::variant<SetField, Refuse, Send>;
using Plan = std::vector<Step>;

// Basic commands and the reader information.
Plan plan_epc();
Plan plan_tid();
Plan plan_multi();
Plan plan_version();    // read whatever the write returned, as at start-up
Plan plan_reader_id();  // likewise

// Tag memory commands from the page's fields. Read and Write run the
// pre-process their boxes ask for.
Plan plan_read(const ReaderFields& fields);
Plan plan_write(const ReaderFields& fields);
Plan plan_select(const ReaderFields& fields);
Plan plan_lock(const ReaderFields& fields);
Plan plan_kill(const ReaderFields& fields);
// The access password on its own (the command line's `password`).
Plan plan_access_password(const ReaderFields& fields);

// A remote-control key press. `power_on` is the Power key's toggle: it flips
// before the line goes out, as the page flips it.
Plan plan_rmc_key(const protocol::RmcKey& key, bool& power_on);
// Pause between writing a key's line and reading its reply: 182 ms, and
// 55 x 90 + 90 ms for the long press, whose reply waits in the port meanwhile.
unsigned rmc_read_delay_ms(const protocol::RmcKey& key);

// Every refusal of the plan, in order (also those that do not end it).
std::vector<protocol::Refusal> refusals(const Plan& plan);
// Number of exchanges the plan runs when nothing is refused.
std::size_t exchange_count(const Plan& plan);

}  // namespace tagwright::session
