#include "report_layout.h"

#include <algorithm>
#include <cstring>

namespace qublink {

size_t pack_output_report(const uint8_t* payload, size_t count, uint8_t* report,
                          size_t report_length) {
    size_t k = std::min(count, output_payload_capacity(report_length));
    if (report_length == 0) return 0;
    std::memset(report, 0, report_length);
    report[0] = static_cast<uint8_t>(k);
    if (k > 0) std::memcpy(report + 1, payload, k);
    return k;
}

InputPayload unpack_input_report(const uint8_t* report, size_t report_length) {
    if (report_length == 0) return {};
    auto n = static_cast<int8_t>(report[0]);
    if (n <= 0) return {};
    size_t size = std::min(static_cast<size_t>(n), report_length - 1);
    return {report + 1, size};
}

}  // namespace qublink
