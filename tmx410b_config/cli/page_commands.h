// The Card, Test and Firmware pages from the command line: the checks and
// runners of cards, test, action and firmware, with the texts the form
// shows.
#pragma once

#include <optional>

#include "command_table.h"

namespace tmx::cli {

int run_cards_load(Context& ctx);
std::optional<int> check_cards_read(Invocation& in);
std::optional<int> check_cards_write(Invocation& in);
int run_cards_read(Context& ctx);
int run_cards_save(Context& ctx);
int run_cards_write(Context& ctx);
int run_cards_clear(Context& ctx);
int run_test(Context& ctx);
std::optional<int> check_action(Invocation& in);
int run_action(Context& ctx);

}  // namespace tmx::cli
