// The device root on POSIX: under the XDG data folder.
#include <cstdlib>

#include "platform/system.h"

namespace platform {

std::string device_root() {
    if (const char* r = std::getenv("UHF_TOOLS_DEVICE_ROOT"); r && *r) return r;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/uhf-tools/device";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/uhf-tools/device";
}

}  // namespace platform
