// The system's last error and error texts on Windows: GetLastError() and
// FormatMessage. Windows error numbers are the tools' own numbers, so most
// pass through; the few that mean one of the conventional codes are folded
// into it.
#include <windows.h>

#include <cstring>

#include "error_internal.h"
#include "platform/system.h"

namespace platform {

uint32_t set_last_error_from_system() {
    const DWORD err = GetLastError();
    uint32_t code = err;
    switch (err) {
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
            code = error::kFileNotFound;
            break;
        case ERROR_LOCK_VIOLATION:
            code = error::kAccessDenied;
            break;
        case ERROR_SEM_TIMEOUT:
        case WAIT_TIMEOUT:
            code = error::kTimeout;
            break;
        case ERROR_DEVICE_NOT_CONNECTED:
        case ERROR_BAD_COMMAND:
        case ERROR_DEVICE_REMOVED:
            code = error::kGenFailure;
            break;
        default:
            break;
    }
    set_last_error(code);
    return code;
}

std::string system_error_text(uint32_t code) {
    if (int err = system_error_number(code); err != 0) return std::string(std::strerror(err)) + ".";
    if (code >= error::kErrnoBase) return {};
    char* text = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(&text),
        0, nullptr);
    std::string out;
    if (n > 0 && text) out.assign(text, n);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

}  // namespace platform
