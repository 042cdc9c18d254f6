// The shared test helpers under the names the HID stack's tests used first.
#pragma once

#include "uhf_test/support.h"

namespace hid_test {
using uhf_test::eventually;
using uhf_test::Watchdog;
using PrivateRuntimeDir = platform::PrivateDeviceFolders;
}  // namespace hid_test
