// The per-user runtime folder on Windows: %LOCALAPPDATA%\uhf-tools.
#include <cstdlib>

#include "platform/system.h"

namespace platform {

std::string runtime_dir() {
    if (const char* dir = std::getenv("UHF_TOOLS_RUNTIME_DIR"); dir && *dir) return dir;
    if (const char* dir = std::getenv("LOCALAPPDATA"); dir && *dir)
        return std::string(dir) + "\\uhf-tools";
    if (const char* dir = std::getenv("TEMP"); dir && *dir) return std::string(dir) + "\\uhf-tools";
    return "uhf-tools";
}

}  // namespace platform
