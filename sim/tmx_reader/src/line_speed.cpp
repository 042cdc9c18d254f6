#include "line_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace tmx_reader {

uint32_t line_speed(int fd) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return 0;
    return t.c_ospeed;
}

}  // namespace tmx_reader
