// The computer's name on Windows.
#include <windows.h>

#include "platform/system.h"
#include "platform/win32_text.h"

namespace platform {

std::string computer_name(size_t max_chars) {
    wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(buf, &size)) return {};
    std::string name = to_utf8(std::wstring_view(buf, size));
    if (name.size() > max_chars) name.resize(max_chars);
    return name;
}

}  // namespace platform
