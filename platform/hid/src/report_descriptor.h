// Reads the capabilities the system's HID class would report from a raw
// report descriptor: top-level usage page and usage, and the longest input,
// output and feature report in bytes including the report-identifier byte
// (which is counted even when the device uses no report identifiers).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hid.h"

namespace platform::hid {

bool parse_report_descriptor(const uint8_t* descriptor, size_t length, Capabilities& out);

}  // namespace platform::hid
