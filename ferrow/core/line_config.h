// The serial configuration that Open applies: port name, line settings from
// the list selections (by index), queue sizes and time-outs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/serial_port.h"

namespace ferrow {

// Indexed like the Baudrate list (1015).
inline constexpr std::array<uint32_t, 14> kBaudTable = {
    110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 128000, 256000};

inline constexpr uint32_t kRxQueueBytes = 4096;
inline constexpr uint32_t kTxQueueBytes = 2048;

// List selections, as indices into the four settings lists.
struct PortChoice {
    int port_index = 0;    // 1000: "COM1" .. "COM4"
    int baud_index = 11;   // 1015: "115200"
    int stop_index = 0;    // 1024: "1"
    int parity_index = 0;  // 1025: "None"
};

// "COM1:" for index 0: the index plus one.
std::string port_name_for(int port_index);

// Changes only what Open sets in the settings the driver reported: baud by
// index (kept when out of range), 8 data bits, parity by index (kept when out
// of range), one stop bit for index 0 and two for every other index. Flow
// control stays as reported.
platform::serial::LineSettings apply_choice(platform::serial::LineSettings reported,
                                            const PortChoice& choice);

// Read time-outs 250 ms between bytes, 10 ms per byte plus 100 ms in all;
// writes without a time-out. The reported values are otherwise kept.
platform::serial::Timeouts apply_timeouts(platform::serial::Timeouts reported);

}  // namespace ferrow
