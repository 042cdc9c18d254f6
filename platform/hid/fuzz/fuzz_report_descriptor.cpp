// Feeds arbitrary bytes, as a device or a virtual device's hello may send
// them, to the report descriptor parser. The parse must not read outside the
// bytes, must give the same answer twice, and a report length it gives is
// either none (0) or the identifier byte plus at least one data byte, and
// no longer than the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "report_descriptor.h"

namespace {
void require(bool condition) {
    if (!condition) std::abort();
}
bool plausible(uint32_t length) {
    return length == 0 || (length >= 2 && length <= platform::hid::kMaxReportLength);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so a read past the end is seen.
    const std::vector<uint8_t> bytes(data, data + size);
    platform::hid::Capabilities first;
    const bool ok = platform::hid::parse_report_descriptor(bytes.data(), bytes.size(), first);
    platform::hid::Capabilities again;
    require(platform::hid::parse_report_descriptor(bytes.data(), bytes.size(), again) == ok);
    if (!ok) return 0;
    require(first.usage_page == again.usage_page && first.usage == again.usage &&
            first.input_report_length == again.input_report_length &&
            first.output_report_length == again.output_report_length &&
            first.feature_report_length == again.feature_report_length);
    require(plausible(first.input_report_length));
    require(plausible(first.output_report_length));
    require(plausible(first.feature_report_length));
    return 0;
}
