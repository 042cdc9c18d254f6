// The process environment on Windows, through the C library's copy of it
// (which _putenv_s keeps in step).
#include <cstdlib>

#include "platform/environment.h"

namespace platform {

std::optional<std::string> environment_value(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

}  // namespace platform
