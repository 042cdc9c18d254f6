#include "tagwright/session/mqtt_target.h"

#include <cstdio>

namespace tagwright::session {

namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Why a prefix cannot lead the topics, or empty when it can.
std::string prefix_fault(std::string_view prefix) {
    if (prefix.empty())
        return "the address needs a topic prefix after the host: mqtt://HOST/PREFIX";
    if (prefix.front() == '/' || prefix.back() == '/' || prefix.find("//") != std::string::npos)
        return "the topic prefix has an empty level";
    // Brokers keep such topics to themselves ($SYS) and drop what clients publish there.
    if (prefix.front() == '$')
        return "the topic prefix begins with $, which brokers keep for themselves";
    for (const char c : prefix) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '+' || c == '#') return "the topic prefix holds an MQTT wildcard (+ or #)";
        if (u < 0x20 || u == 0x7F) return "the topic prefix holds a control character";
        if (u >= 0x80) return "the topic prefix holds a character outside ASCII";
    }
    return {};
}

}  // namespace

std::optional<MqttTarget> parse_mqtt_url(std::string_view url, std::string& error) {
    MqttTarget target;
    if (url.starts_with("mqtt://")) {
        url.remove_prefix(7);
    } else if (url.starts_with("mqtts://")) {
        target.tls = true;
        url.remove_prefix(8);
    } else {
        error = "the address must begin with mqtt:// or mqtts://";
        return std::nullopt;
    }
    const std::size_t slash = url.find('/');
    std::string_view authority = url.substr(0, slash);
    const std::string_view prefix =
        slash == std::string_view::npos ? std::string_view() : url.substr(slash + 1);

    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        if (user.find(':') != std::string_view::npos) {
            error =
                "a password in the address would show in the process list; give it with "
                "--mqtt-password-file FILE or TAGWRIGHT_MQTT_PASSWORD";
            return std::nullopt;
        }
        if (user.empty()) {
            error = "the user name before @ is empty";
            return std::nullopt;
        }
        target.user = std::string(user);
        authority.remove_prefix(at + 1);
    }

    std::string_view port;
    if (authority.starts_with('[')) {  // [::1]:1883
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "the IPv6 address has no closing ]";
            return std::nullopt;
        }
        target.host = std::string(authority.substr(1, close - 1));
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                error = "only :PORT may follow the IPv6 address";
                return std::nullopt;
            }
            port = rest.substr(1);
            if (port.empty()) port = "-";  // "host:" names no port
        }
    } else {
        const std::size_t colon = authority.find(':');
        target.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            if (port.empty()) port = "-";
        }
    }
    if (target.host.empty()) {
        error = "the address names no host";
        return std::nullopt;
    }
    for (const char c : target.host) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F) {
            error = "the host name holds a space, control byte or character outside ASCII";
            return std::nullopt;
        }
    }
    target.port = target.tls ? kMqttTlsPort : kMqttPort;
    if (!port.empty()) {
        if (!all_digits(port) || port.size() > 5 || std::stoul(std::string(port)) == 0 ||
            std::stoul(std::string(port)) > 65535) {
            error = "the port must be a number from 1 to 65535";
            return std::nullopt;
        }
        target.port = static_cast<uint16_t>(std::stoul(std::string(port)));
    }
    if (std::string fault = prefix_fault(prefix); !fault.empty()) {
        error = fault;
        return std::nullopt;
    }
    target.prefix = std::string(prefix);
    return target;
}

std::string topic_level(std::string_view reader_id) {
    std::string out;
    for (const char c : reader_id) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '%' || c == '+' || c == '#' || c == '/') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string reads_topic(const MqttTarget& target, std::string_view reader_id) {
    return target.prefix + "/" + topic_level(reader_id) + "/reads";
}

std::string status_topic(const MqttTarget& target, std::string_view reader_id) {
    return target.prefix + "/" + topic_level(reader_id) + "/status";
}

}  // namespace tagwright::session
