// How a command ends: the message panel's text as the last line of
// standard output, refusals and reasons on standard error, and the exit
// code.
#pragma once

#include <string>

#include "exit_codes.h"
#include "tmx/frame/link.h"

namespace tmx::cli {

// The last exchange got a reply to its request, good or not (an error, a
// reply of the wrong length, data that is not what the command returns).
// False for silence, noise, a cut reply or a reply to another command.
bool answered(const TmxLink& link);

// 5 when the last exchange was answered, 4 when nothing answered it, 2 when
// the bridge is in use by another program.
int failure_code(const TmxLink& link);

// "Command ok." or "Command error!"; a failure's code is `if_failed`, or
// failure_code() when that is negative. Malformed reply data is said on
// standard error first.
int report(bool ok, const TmxLink& link, int if_failed = -1);

// "tmx410b-cli: WHY" on standard error.
void say(const std::string& why);
// say(WHY); exit 3.
int refuse(const std::string& why);

}  // namespace tmx::cli
