// --password and --select of read and write: the pre-process the reader page
// runs before the command.
#pragma once

#include <string>

#include "tagwright/session/reader_fields.h"

namespace CLI {
class App;
}

namespace tagwright::cli {

struct CliOptions;

void add_pre_process_options(CLI::App& sub, CliOptions& options);
// write --verify: read the words back with the same pre-process.
void add_verify_flag(CLI::App& sub, bool& verify);
// The option mistakes CLI11 leaves to us; empty when fine.
std::string pre_process_problem(const CliOptions& options);
// Ticks the pre-process box the options ask for and fills its fields.
void fill_pre_process(const CliOptions& options, session::ReaderFields& fields);

}  // namespace tagwright::cli
