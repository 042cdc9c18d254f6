// Error numbers: the last error of each thread, the translation of errno,
// and the texts of the conventional codes. The system's own texts and last
// error come from the backend (error_posix.cpp, error_win32.cpp).
#include <cerrno>

#include "error_internal.h"
#include "platform/system.h"

namespace platform {

namespace {
thread_local uint32_t g_last_error = error::kSuccess;
}

uint32_t last_error() {
    return g_last_error;
}
void set_last_error(uint32_t code) {
    g_last_error = code;
}

uint32_t error_from_errno(int err) {
    switch (err) {
        case 0:
            return error::kSuccess;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return error::kFileNotFound;
        case EACCES:
        case EPERM:
        case EBUSY:
        case EWOULDBLOCK:
            return error::kAccessDenied;
        case EBADF:
            return error::kInvalidHandle;
        case EIO:
            return error::kGenFailure;
        case EINVAL:
            return error::kInvalidParameter;
        case ETIMEDOUT:
            return error::kTimeout;
        case ENOTTY:
            return error::kNotATty;
        default:
            return error::kErrnoBase + static_cast<uint32_t>(err);
    }
}

uint32_t set_last_error_from_errno(int err) {
    g_last_error = error_from_errno(err);
    return g_last_error;
}

int system_error_number(uint32_t code) {
    if (code > error::kErrnoBase && code < error::kErrnoBase + 4096)
        return static_cast<int>(code - error::kErrnoBase);
    return 0;
}

std::string error_text(uint32_t code) {
    switch (code) {
        case error::kSuccess:
            return "The operation completed successfully.";
        case error::kFileNotFound:
            return "The system cannot find the device specified.";
        case error::kAccessDenied:
            return "Access is denied.";
        case error::kInvalidHandle:
            return "The handle is invalid.";
        case error::kNotReady:
            return "The device is not ready.";
        case error::kGenFailure:
            return "A device attached to the system is not functioning.";
        case error::kSharingViolation:
            return "The device is in use by another program.";
        case error::kInvalidParameter:
            return "The parameter is incorrect.";
        case error::kTimeout:
            return "This operation returned because the timeout period expired.";
        case error::kNotATty:
            return "The device is not a serial port.";
        default:
            break;
    }
    return system_error_text(code);
}

}  // namespace platform
