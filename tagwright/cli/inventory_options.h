// The options of `tagwright-cli inventory`.
#pragma once

#include "record_options.h"

namespace CLI {
class App;
}

namespace tagwright::cli {

struct InventoryOptions {
    int repeat = 1;            // --repeat N
    int interval_ms = 0;       // --interval MS
    bool watch = false;        // --watch: live status line on a terminal
    bool reconnect = false;    // --reconnect: wait for a lost reader
    bool all_readers = false;  // --all-readers: every port whose reader answers
    RecordOptions records;     // --format, --output, --publish and its options
};

void add_inventory_options(CLI::App& sub, InventoryOptions& options);

}  // namespace tagwright::cli
