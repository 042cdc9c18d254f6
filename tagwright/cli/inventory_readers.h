// `inventory` on several readers at once (--port given more than once, or
// --all-readers): one thread per reader, each on a link of its own, since the
// link library's shared port serves only one reader at a time. The records
// of all readers go through one writer; each reader keeps its own table,
// topics, status and reconnect.
#pragma once

#include <ostream>

#include "cli_options.h"

namespace tagwright::cli {

// Whether the options ask for several readers.
bool several_readers(const CliOptions& options);

// Runs the inventory on every reader; the exit code is kExitSuccess only when
// every reader answered every cycle in whole.
int run_inventory_readers(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tagwright::cli
