// Records in a registration-style folder: made 0700 and checked, written
// through a private temporary file renamed over the record.
#include <unistd.h>

#include <cerrno>

#include "platform/registry.h"
#include "platform/runtime_record.h"
#include "platform/system.h"

namespace platform {

bool write_runtime_record(const std::string& folder, const std::string& key,
                          const std::string& text) {
    const auto dir = registry::make_folder(folder);
    if (!dir) return false;
    return registry::write_entry(*dir + "/" + runtime_record_name(key), text);
}

std::optional<std::string> read_runtime_record(const std::string& folder, const std::string& key) {
    const auto dir = registry::folder_for_reading(folder);
    if (!dir) return std::nullopt;
    return registry::read_entry(*dir + "/" + runtime_record_name(key));
}

void remove_runtime_record(const std::string& folder, const std::string& key) {
    const auto dir = registry::folder_for_reading(folder);
    if (dir) ::unlink((*dir + "/" + runtime_record_name(key)).c_str());
}

}  // namespace platform
