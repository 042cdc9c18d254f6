// The computer's name on Windows.
#include <windows.h>

#include "platform/system.h"

namespace platform {

std::string computer_name(size_t max_chars) {
    char buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof buf;
    if (!GetComputerNameA(buf, &size)) return {};
    std::string name(buf, size);
    if (name.size() > max_chars) name.resize(max_chars);
    return name;
}

}  // namespace platform
