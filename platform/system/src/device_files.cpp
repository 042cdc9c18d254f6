// Paths of the handheld device's file system mapped under the device root.
#include <sstream>

#include "platform/system.h"

namespace platform {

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
