// How port names compare, the same on every system.
#include <algorithm>
#include <cctype>

#include "platform/registry.h"
#include "port_map_internal.h"

namespace platform::serial::detail {

bool same_port_name(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool port_name_less(const std::string& a, const std::string& b) {
    return registry::natural_less(a, b);
}

}  // namespace platform::serial::detail
