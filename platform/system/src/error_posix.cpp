// The system's last error and error texts on POSIX: errno and strerror_r.
#include <cerrno>
#include <cstring>

#include "error_internal.h"
#include "platform/system.h"

namespace platform {

uint32_t set_last_error_from_system() {
    return set_last_error_from_errno(errno);
}

std::string system_error_text(uint32_t code) {
    if (int err = system_error_number(code); err != 0) {
        char buf[256];
        // GNU strerror_r returns the text, which may not be in buf.
        const char* text = strerror_r(err, buf, sizeof buf);
        return std::string(text) + ".";
    }
    return {};
}

}  // namespace platform
