// The Setting, UHF/EPC and Command pages from the command line: the checks
// and runners of the command table's reader commands.
#pragma once

#include <optional>

#include "command_table.h"

namespace tmx::cli {

int run_ports(Context& ctx);
int run_info(Context& ctx);
int run_settings(Context& ctx);
std::optional<int> check_set(Invocation& in);
int run_set(Context& ctx);
int run_power(Context& ctx);
int run_band(Context& ctx);
int run_reboot(Context& ctx);
int run_defaults(Context& ctx);
std::optional<int> check_uhf_read(Invocation& in);
int run_uhf_read(Context& ctx);
std::optional<int> check_uhf_write(Invocation& in);
int run_uhf_write(Context& ctx);
std::optional<int> check_send(Invocation& in);
int run_send(Context& ctx);

}  // namespace tmx::cli
