// Line speeds outside the classic Bxxx table (14400, 128000, 256000, ...),
// through the kernel's termios2 interface. Kept apart: its header cannot share
// a file with <termios.h>.
#pragma once

#include <cstdint>

namespace platform::serial::detail {

bool set_custom_baud(int fd, uint32_t baud);
// The output speed in bits per second, 0 when unknown.
uint32_t get_baud(int fd);

}  // namespace platform::serial::detail
