// The process environment, for the few settings a user gives that way.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value of environment variable `name`; nothing when it is not set.
std::optional<std::string> environment_value(const char* name);

}  // namespace platform
