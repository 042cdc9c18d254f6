// The device root on Windows: %LOCALAPPDATA%\uhf-tools\device.
#include "platform/environment.h"
#include "platform/system.h"

namespace platform {

std::string device_root() {
    if (auto root = environment_value("UHF_TOOLS_DEVICE_ROOT"); root && !root->empty())
        return *root;
    if (auto dir = environment_value("LOCALAPPDATA"); dir && !dir->empty())
        return *dir + "\\uhf-tools\\device";
    return runtime_dir() + "\\device";
}

}  // namespace platform
