// Picks the port-map name of a simulator and registers it, so that several
// simulators (threads or processes) can start side by side.
#pragma once

#include <optional>
#include <string>

#include "platform/serial_port_map.h"

namespace sim {

// "\Device\ProlificSerial<n>" with the trailing number of the port name.
std::string default_device_name(const std::string& port_name);

// Registers `path` under `port_name`, or under the first free "COM<n>" from
// COM20 up when `port_name` is empty. `device_name` empty: the default for
// the chosen name. The choice and the registration happen under a lock file
// in the registration folder. On failure returns nullopt with `error` set.
std::optional<platform::serial::PortRegistration> register_port(std::string& port_name,
                                                                std::string& device_name,
                                                                const std::string& path,
                                                                std::string& error);

}  // namespace sim
