// How a command ends: the message panel's text as the last line of
// standard output, refusals on standard error, and the exit code.
#pragma once

#include <string>

#include "exit_codes.h"
#include "tmx/frame/link.h"

namespace tmx::cli {

// "Command ok." or "Command error!"; a failure's code is `if_failed`, or
// when that is negative what the last reply says (a reply frame that was
// not the good one is the reader's error, none at all no reply).
int report(bool ok, const TmxLink& link, int if_failed = -1);

// "tmx410b-cli: WHY" on standard error; exit 3.
int refuse(const std::string& why);

}  // namespace tmx::cli
