// The process environment on Windows, read as UTF-16 (GetEnvironmentVariableW,
// which _putenv_s keeps in step), so values beyond the ANSI code page, a user
// folder's name among them, arrive whole.
#include <windows.h>

#include "platform/environment.h"
#include "platform/win32_text.h"

namespace platform {

std::optional<std::string> environment_value(const char* name) {
    const std::wstring wide_name = to_wide(name);
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                static_cast<DWORD>(value.size()));
        if (n == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
            return std::string();
        }
        if (n < value.size()) {
            value.resize(n);
            return to_utf8(value);
        }
        value.resize(n);  // n counts the terminating null when it did not fit
    }
}

}  // namespace platform
