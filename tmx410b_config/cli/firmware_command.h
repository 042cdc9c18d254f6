// `firmware FILE`: the Firmware page's upgrade from the command line, its
// progress as text or as JSON lines, the download library's reason for a
// failure, and the upgrade's outcome as the last line.
#pragma once

#include <optional>

#include "command_table.h"

namespace tmx::cli {

std::optional<int> check_firmware(Invocation& in);
int run_firmware(Context& ctx);

}  // namespace tmx::cli
