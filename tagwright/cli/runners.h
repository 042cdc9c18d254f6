// The commands that do more than run one plan and print its reply.
#pragma once

#include "command_table.h"

namespace tagwright::cli {

int run_discover(CommandContext& context);
int run_info(CommandContext& context);
int run_inventory(CommandContext& context);
int run_rmc(CommandContext& context);
int run_tid(CommandContext& context);
int run_write(CommandContext& context);
int run_epc_decode(CommandContext& context);
int run_epc_encode(CommandContext& context);
int run_commission(CommandContext& context);

}  // namespace tagwright::cli
