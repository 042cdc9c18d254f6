#include "tagwright/protocol/rmc.h"

#include <array>

namespace tagwright::protocol {

namespace {

// Colour indices of the log's colour table: 10 red, 12 yellow, 3 green, 13 blue.
constexpr std::array<RmcKey, 10> kKeys = {{
    {1067, "pair", "M0,73,0,37", "", 10, true},
    {1053, "power", "M0,53,0,2", "M0,73,0,2", 10, false},
    {1058, "up", "M0,54,0,2", "", 12, false},
    {1054, "down", "M0,74,0,2", "", 12, false},
    {1062, "red-on", "M0,73,0,2", "", 10, false},
    {1063, "red-off", "M0,53,0,2", "", 10, false},
    {1060, "green-on", "M0,62,0,2", "", 3, false},
    {1061, "green-off", "M0,63,0,2", "", 3, false},
    {1059, "blue-on", "M0,52,0,2", "", 13, false},
    {1057, "blue-off", "M0,53,0,2", "", 13, false},
}};

}  // namespace

std::span<const RmcKey> rmc_keys() {
    return kKeys;
}

const RmcKey* find_rmc_key(std::string_view name) {
    for (const RmcKey& key : kKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

const RmcKey* find_rmc_key(int control) {
    for (const RmcKey& key : kKeys) {
        if (key.control == control) return &key;
    }
    return nullptr;
}

std::string rmc_key_line(std::string_view key_code, std::string_view times) {
    return "M0," + std::string(key_code) + ",0," + std::string(times);
}

std::string rmc_log_text(std::string_view line) {
    return ">>> " + std::string(line);
}

}  // namespace tagwright::protocol
