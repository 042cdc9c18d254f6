// Small records a program keeps for a later run of itself in a sub-folder
// of the runtime folder ("upgrade": what an unfinished firmware upgrade was
// for). A record is written whole or not at all, and read only when it is a
// plain file of this user that nobody else may write.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The file name a record of `key` gets: letters and digits kept, every
// other byte as two hex digits, so any key (a device path) is one name.
std::string runtime_record_name(const std::string& key);

// False with last_error() set when the record could not be written; an
// older record of the name is then as it was.
bool write_runtime_record(const std::string& folder, const std::string& key,
                          const std::string& text);
std::optional<std::string> read_runtime_record(const std::string& folder, const std::string& key);
void remove_runtime_record(const std::string& folder, const std::string& key);

}  // namespace platform
