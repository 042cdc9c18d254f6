// What the user is told when a command finds no reader to talk to.
#pragma once

#include "command_table.h"

namespace tmx::cli {

// Why the connect failed on standard error ("no reader on PORT", "the
// reader is in use by another program", "the reader is in its loader; run
// firmware FILE to finish the upgrade") and "Command error!"; exit 2. A
// version or identifier that is no text is "the reader sent malformed
// data", exit 5.
int no_reader(Context& ctx);

}  // namespace tmx::cli
