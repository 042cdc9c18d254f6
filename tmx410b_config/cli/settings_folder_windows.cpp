#include <filesystem>
#include <system_error>

#include "platform/system.h"
#include "settings_folder.h"

namespace tmx::cli {

// The runtime folder lies in the user's own local application data.
std::optional<std::string> settings_folder(std::string& problem) {
    const std::filesystem::path dir = std::filesystem::path(platform::runtime_dir()) / "settings";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        problem = "cannot create " + dir.string() + (ec ? ": " + ec.message() : "");
        return std::nullopt;
    }
    return dir.string();
}

}  // namespace tmx::cli
