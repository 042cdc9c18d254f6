#include <cctype>
#include <cstdio>

#include "platform/runtime_record.h"

namespace platform {

std::string runtime_record_name(const std::string& key) {
    std::string name;
    for (char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c)) {
            name.push_back(ch);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02X", c);
            name += hex;
        }
    }
    return name + ".rec";
}

}  // namespace platform
