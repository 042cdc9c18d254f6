// Where --publish sends records: mqtt://[USER@]HOST[:PORT]/PREFIX (mqtts://
// for TLS), and the topics of one reader under it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagwright::session {

struct MqttTarget {
    bool tls = false;  // mqtts://
    std::string user;  // empty: no user name
    std::string host;  // a name, an IPv4 address or an IPv6 address without its brackets
    uint16_t port = 0;
    std::string prefix;  // one or more topic levels, no wildcards
};

constexpr uint16_t kMqttPort = 1883;
constexpr uint16_t kMqttTlsPort = 8883;

// The target of an address, or nothing with the reason in `error`. A
// password in the address is refused: the command line is visible to every
// user of the machine.
std::optional<MqttTarget> parse_mqtt_url(std::string_view url, std::string& error);

// The reader ID as one topic level: "%", "+", "#", "/", space, control
// bytes and every byte outside ASCII are written %XX (two upper-case hex
// digits), so no ID can add a level, match as a wildcard or break UTF-8.
std::string topic_level(std::string_view reader_id);

// PREFIX/<reader>/reads and PREFIX/<reader>/status.
std::string reads_topic(const MqttTarget& target, std::string_view reader_id);
std::string status_topic(const MqttTarget& target, std::string_view reader_id);

}  // namespace tagwright::session
