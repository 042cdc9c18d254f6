// The reader's settings block by block, as `settings` reads them and `set`
// reads and writes the ones it changes.
#pragma once

#include <vector>

#include "cli_host.h"
#include "settings_names.h"

namespace tmx::cli {

// Every block in the order `settings` reads them.
const std::vector<Block>& all_blocks();

// Reads one block into `s`; false when the reader did not give it.
bool read_setting_block(TmxLink& link, Block block, AllSettings& s);

// Writes one block from `s` and takes back what the reader sent. Power and
// band are set, then read back: true when the reader reports the value set.
bool write_setting_block(TmxLink& link, Block block, AllSettings& s);

}  // namespace tmx::cli
