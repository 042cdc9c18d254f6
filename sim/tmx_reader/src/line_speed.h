// The speed the host set on the pty, for pacing. Kept apart: the kernel's
// termios2 header cannot share a file with <termios.h>.
#pragma once

#include <cstdint>

namespace tmx_reader {

// Bits per second of the line behind `fd`, 0 when unknown.
uint32_t line_speed(int fd);

}  // namespace tmx_reader
