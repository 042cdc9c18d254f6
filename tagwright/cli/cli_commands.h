// The sub-commands of tagwright-cli.
#pragma once

#include <ostream>

#include "cli_options.h"

namespace tagwright::cli {

// Runs the command of `options`; returns the exit code.
int run_command(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tagwright::cli
