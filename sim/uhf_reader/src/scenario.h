// The scenario file: the tags in the simulated field, one tag per line.
//
//   # comment
//   tag epc=<hex> [pc=<4 hex>] [tid=<hex>] [user=<hex>] [access=<hex>]
//       [kill=<hex>] [lock=<field>:<state>,...] [error=<code>] [error_after=<n>]
//       [keeps_old=yes|no]
//
// Memory values are 4 hex digits per word; passwords 1 to 8 hex digits.
// Lock fields: kill, access, epc, tid, user; states: unlocked, locked,
// permaunlocked, permalocked. error is one of 0 3 4 B F; error_after a decimal
// word count. README.md describes the meaning of each key.
#pragma once

#include <string>
#include <vector>

#include "tag.h"

namespace sim {

// False with "line <n>: <reason>" in `error` when the text is not valid.
bool parse_scenario(const std::string& text, std::vector<Tag>& tags, std::string& error);

// The built-in field: a plain tag, one with a permanently locked user bank,
// one guarded by an access password, one without user bank but with a kill
// password.
const std::string& default_scenario_text();

}  // namespace sim
