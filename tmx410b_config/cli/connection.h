// Connecting for a command, and what the user is told when no reader is
// there.
#pragma once

#include "command_table.h"

namespace tmx::cli {

// "no reader on PORT" on standard error and "Command error!"; exit 2.
int no_reader(Context& ctx);

}  // namespace tmx::cli
