// How a command ends: the message panel's text as the last line of
// standard output, refusals on standard error, and the exit code.
#pragma once

#include <string>

#include "cli_host.h"
#include "exit_codes.h"

namespace tmx::cli {

// 5 when the last exchange was answered (an error, or not the good reply),
// 4 when nothing answered it.
int failure_code(const CliHost& host);

// "Command ok." or "Command error!"; a failure's code is `if_failed`, or
// failure_code() when that is negative.
int report(bool ok, const CliHost& host, int if_failed = -1);

// "tmx410b-cli: WHY" on standard error.
void say(const std::string& why);
// say(WHY); exit 3.
int refuse(const std::string& why);

// "the reader sent malformed data" and "Command error!"; exit 5.
int malformed(const CliHost& host);

}  // namespace tmx::cli
