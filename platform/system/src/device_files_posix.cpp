#include <cstdlib>
#include <sstream>

#include "platform/system.h"

namespace platform {

std::string device_root() {
    if (const char* r = std::getenv("UHF_TOOLS_DEVICE_ROOT"); r && *r) return r;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return std::string(x) + "/uhf-tools/device";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/share/uhf-tools/device";
}

std::string device_file_path(const std::string& device_path) {
    std::string out = device_root();
    std::string normal = device_path;
    for (char& c : normal) {
        if (c == '\\') c = '/';
    }
    std::istringstream parts(normal);
    std::string piece;
    bool any = false;
    while (std::getline(parts, piece, '/')) {
        if (piece.empty()) continue;
        if (piece == "." || piece == "..") return {};
        out += "/" + piece;
        any = true;
    }
    return any ? out : std::string{};
}

}  // namespace platform
