#include <unistd.h>

#include <cstdlib>

#include "platform/system.h"

namespace platform {

std::string runtime_dir() {
    if (const char* dir = std::getenv("UHF_TOOLS_RUNTIME_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        return std::string(xdg) + "/uhf-tools";
    return "/tmp/uhf-tools-" + std::to_string(getuid());
}

}  // namespace platform
