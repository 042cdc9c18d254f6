// The challenge and answer over feature report 0x40 that tells a genuine
// bridge from any other HID device.
#pragma once

#include <cstdint>

#include "platform/hid.h"

namespace qublink {

// 0, QUB_ERROR_AUTH_SEND, QUB_ERROR_AUTH_READ or QUB_ERROR_AUTH_MISMATCH.
uint32_t authenticate_bridge(platform::hid::Device* device, uint32_t feature_report_length);

}  // namespace qublink
