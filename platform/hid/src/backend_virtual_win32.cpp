// Virtual HID devices are served by the simulators, which run on Linux
// only: on Windows there are none to list or open.
#include "device.h"
#include "platform/system.h"

namespace platform::hid {

bool virtual_enumerate(std::vector<DeviceInfo>& out) {
    out.clear();
    return true;
}

Device* virtual_open(const std::string&) {
    set_last_error(error::kFileNotFound);
    return nullptr;
}

}  // namespace platform::hid
