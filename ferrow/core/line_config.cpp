/*
 * Turns list indices into a port name and line settings, and sets the time-outs, working on copies
 * of the values passed in.
 */
#include "line_config.h"

namespace ferrow {

using platform::serial::LineSettings;
using platform::serial::Parity;
using platform::serial::StopBits;
using platform::serial::Timeouts;

std::string port_name_for(int port_index) {
    return "COM" + std::to_string(port_index + 1) + ":";
}

LineSettings apply_choice(LineSettings s, const PortChoice& choice) {
    // An empty list reports index -1, so both ends are checked before the cast to size_t.
    if (choice.baud_index >= 0 && choice.baud_index < static_cast<int>(kBaudTable.size()))
        s.baud = kBaudTable[static_cast<size_t>(choice.baud_index)];
    s.byte_size = 8;
    switch (choice.parity_index) {
        case 0:
            s.parity = Parity::None;
            break;
        case 1:
            s.parity = Parity::Odd;
            break;
        case 2:
            s.parity = Parity::Even;
            break;
        default:
            break;
    }
    s.stop_bits = choice.stop_index == 0 ? StopBits::One : StopBits::Two;
    return s;
}

Timeouts apply_timeouts(Timeouts t) {
    // Together these allow a 100-byte read 100 * 10 + 100 = 1100 ms in all.
    t.read_interval = 250;
    t.read_total_multiplier = 10;
    t.read_total_constant = 100;
    t.write_total_multiplier = 0;
    t.write_total_constant = 0;
    return t;
}

}  // namespace ferrow
