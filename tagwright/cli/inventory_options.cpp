#include "inventory_options.h"

#include <CLI/CLI.hpp>

#include "decode_flag.h"

namespace tagwright::cli {

void add_inventory_options(CLI::App& sub, InventoryOptions& o) {
    sub.add_option("--repeat", o.repeat, "inventory cycles (default 1)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000));
    sub.add_option("--interval", o.interval_ms, "pause between cycles (default 0)")
        ->type_name("MS")
        ->check(CLI::Range(0, 1000000));
    sub.add_flag("--watch", o.watch,
                 "a live status line on standard error when it is a terminal: cycle, unique "
                 "tags, reads in the last second, total reads, elapsed time");
    add_decode_flag(sub, o.records.decode,
                    "add the field uri to CSV and JSON records: the EPC's pure-identity URI "
                    "(SGTIN-96, SSCC-96, SGLN-96, GRAI-96, GIAI-96, GID-96), empty when it has "
                    "none");
    sub.add_flag("--reconnect", o.reconnect,
                 "when the reader stops answering or its port goes away, say \"reader lost\", "
                 "wait for the same reader (by its reader ID) and go on with the counts");
    sub.add_flag("--all-readers", o.all_readers,
                 "run every reader of the port map at once: each port whose reader answers the "
                 "version command. With it, or with --port given more than once: one thread per "
                 "reader; one table per reader and cycle; records naming each reader's port and ID "
                 "through one writer (one CSV header); --publish under each reader's own topics; "
                 "--reconnect and --watch (one line each) per reader; a reader that fails is said "
                 "with its port and never stops the others; exit 0 only when every reader "
                 "answered every cycle in whole, else 4 with \"K of N readers ran every cycle\"");
}

}  // namespace tagwright::cli
