#include "port_naming.h"

#include <cctype>

namespace sim {

namespace ps = platform::serial;

namespace {
constexpr int kFirstComNumber = 20;
}  // namespace

std::string default_device_name(const std::string& port_name) {
    size_t digits = port_name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(port_name[digits - 1]))) --digits;
    const std::string number = digits < port_name.size() ? port_name.substr(digits) : "0";
    return "\\Device\\ProlificSerial" + number;
}

std::optional<ps::PortRegistration> register_port(std::string& port_name, std::string& device_name,
                                                  const std::string& path, std::string& error) {
    const std::string given_device = device_name;
    auto reg = ps::register_free_port(
        port_name,
        [&](const std::string& name) {
            return given_device.empty() ? default_device_name(name) : given_device;
        },
        path, kFirstComNumber, error);
    if (reg) device_name = given_device.empty() ? default_device_name(port_name) : given_device;
    return reg;
}

}  // namespace sim
