// Reads the capabilities the system's HID class would report from a raw
// report descriptor: top-level usage page and usage, and the longest input,
// output and feature report in bytes including the report-identifier byte
// (which is counted even when the device uses no report identifiers).
// False for a descriptor that is cut short, unbalanced, has no top-level
// collection or declares a report longer than kMaxReportLength.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hid.h"

namespace platform::hid {

// Longest report length taken, identifier byte included: what the system's
// HID class can report. A descriptor declaring a longer report is refused.
constexpr uint32_t kMaxReportLength = 0xFFFF;

bool parse_report_descriptor(const uint8_t* descriptor, size_t length, Capabilities& out);

}  // namespace platform::hid
