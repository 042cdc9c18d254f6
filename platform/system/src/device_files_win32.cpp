// The device root on Windows: %LOCALAPPDATA%\uhf-tools\device.
#include <cstdlib>

#include "platform/system.h"

namespace platform {

std::string device_root() {
    if (const char* r = std::getenv("UHF_TOOLS_DEVICE_ROOT"); r && *r) return r;
    if (const char* dir = std::getenv("LOCALAPPDATA"); dir && *dir)
        return std::string(dir) + "\\uhf-tools\\device";
    return runtime_dir() + "\\device";
}

}  // namespace platform
