#include <cstdlib>

#include "platform/environment.h"

namespace platform {

std::optional<std::string> environment_value(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

}  // namespace platform
