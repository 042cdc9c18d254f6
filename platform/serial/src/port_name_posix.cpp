// Port names as callers give them, resolved to device paths.
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

#include "platform/serial_port.h"
#include "platform/serial_port_map.h"
#include "port_map_internal.h"

namespace platform::serial {

namespace {

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// "COM<n>" with n from 1 to 256; returns n or 0.
int com_number(const std::string& name) {
    if (name.size() < 4 || name.size() > 6) return 0;
    if (std::toupper(static_cast<unsigned char>(name[0])) != 'C' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'O' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'M')
        return 0;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 256 ? n : 0;
}

}  // namespace

std::string resolve_port_name(const std::string& given) {
    std::string name = given;
    // The device-namespace form "\\.\NAME".
    if (name.rfind("\\\\.\\", 0) == 0) name.erase(0, 4);
    // The CE form "COM1:".
    if (!name.empty() && name.back() == ':') name.pop_back();
    if (name.empty()) return {};
    if (name[0] == '/') return name;
    // A bare name never walks out of the device folder.
    if (name.find('/') != std::string::npos || name == "." || name == "..") return {};

    for (const PortMapEntry& e : port_map()) {
        if (detail::same_port_name(e.port_name, name)) return e.path;
    }
    if (exists("/dev/" + name)) return "/dev/" + name;
    if (int n = com_number(name); n > 0) {
        std::string ttys = "/dev/ttyS" + std::to_string(n - 1);
        if (exists(ttys)) return ttys;
    }
    return {};
}

}  // namespace platform::serial
