// tmx410b-cli built from its command table: the CLI11 sub-commands, the
// checks of every typed field, the simulated reader of --simulate, the
// connect and the dispatch to the command's runner.
#pragma once

namespace tmx::cli {

int run_cli(int argc, char** argv);

}  // namespace tmx::cli
