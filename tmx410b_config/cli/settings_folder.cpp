#include "settings_folder.h"

#include "platform/registry.h"

namespace tmx::cli {

std::optional<std::string> settings_folder(std::string& problem) {
    // The same checks as the device registrations beside it: ours, not a
    // link, closed to others.
    return platform::registry::make_folder("settings", &problem);
}

}  // namespace tmx::cli
