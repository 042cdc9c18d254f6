// Pieces of the port map shared by its two sources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/serial_port_map.h"

namespace platform::serial::detail {

// Port names compare without regard to case, as on the systems where they
// come from.
bool same_port_name(const std::string& a, const std::string& b);
// Order of port names: case-insensitive, runs of digits by their value
// (COM2 before COM10).
bool port_name_less(const std::string& a, const std::string& b);

std::vector<PortMapEntry> sysfs_ports();
std::vector<PortMapEntry> registered_ports();

// Parses one registration file's text; false when it is malformed.
// pid is 0 when the entry names no owner.
bool parse_registration(const std::string& text, PortMapEntry& entry, uint64_t& pid);

}  // namespace platform::serial::detail
