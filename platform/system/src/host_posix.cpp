#include <unistd.h>

#include "platform/system.h"

namespace platform {

std::string computer_name(size_t max_chars) {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0) return {};
    std::string name(buf);
    if (name.size() > max_chars) name.resize(max_chars);
    return name;
}

}  // namespace platform
