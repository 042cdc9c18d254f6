// Where firmware --keep-settings keeps the settings it saved: the folder
// "settings" of the runtime folder, made on demand and private to the user.
#pragma once

#include <optional>
#include <string>

namespace tmx::cli {

// The folder's path; nothing, with `problem` saying why, when it cannot be
// made or is not safe to use.
std::optional<std::string> settings_folder(std::string& problem);

}  // namespace tmx::cli
