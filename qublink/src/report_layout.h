// The report layout between host and bridge, built in one place each way.
//  Output report: byte 0 = payload count n (1 .. length - 1), bytes 1..n
//                 the payload, the rest zero.
//  Input report:  byte 0 = payload count taken as a signed byte; 1 to 127
//                 carry payload, 0 and 128 to 255 carry none.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qublink {

// Payload bytes one output report of `report_length` bytes carries.
inline size_t output_payload_capacity(size_t report_length) {
    return report_length > 1 ? report_length - 1 : 0;
}

// Fills `report` (report_length bytes) with up to its capacity of the
// `count` bytes at `payload`; returns how many it took.
size_t pack_output_report(const uint8_t* payload, size_t count, uint8_t* report,
                          size_t report_length);

struct InputPayload {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The payload of an input report of `report_length` bytes. A count larger
// than the report can hold is cut to what the report holds.
InputPayload unpack_input_report(const uint8_t* report, size_t report_length);

}  // namespace qublink
