// Feeds arbitrary text, as a user or a script may give it to --publish, to
// the address parser. A refusal says why; an accepted address names a host
// without spaces or control bytes, a port, and a prefix of non-empty levels
// without wildcards, so the topics built on it have exactly the prefix's
// levels and two more; and the address written again from what was read
// reads back to the same target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tagwright/session/mqtt_target.h"

namespace s = tagwright::session;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

size_t levels(const std::string& topic) {
    size_t n = 1;
    for (const char c : topic) n += c == '/' ? 1 : 0;
    return n;
}

std::string written(const s::MqttTarget& t) {
    std::string url = t.tls ? "mqtts://" : "mqtt://";
    if (!t.user.empty()) url += t.user + "@";
    // A host read from brackets may hold ':' or start with '[': it goes back into them.
    const bool bracketed = t.host.find(':') != std::string::npos || t.host.front() == '[';
    url += bracketed ? "[" + t.host + "]" : t.host;
    return url + ":" + std::to_string(t.port) + "/" + t.prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto target = s::parse_mqtt_url(url, error);
    if (!target) {
        require(!error.empty());
        return 0;
    }
    require(!target->host.empty() && target->port != 0 && !target->prefix.empty());
    for (const char c : target->host)
        require(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F);
    require(target->user.find(':') == std::string::npos);
    for (const char c : target->prefix) require(c != '+' && c != '#');
    require(target->prefix.front() != '/' && target->prefix.back() != '/' &&
            target->prefix.find("//") == std::string::npos);

    const std::string reads = s::reads_topic(*target, url);
    require(levels(reads) == levels(target->prefix) + 2);

    std::string again_error;
    const auto again = s::parse_mqtt_url(written(*target), again_error);
    require(again.has_value());
    require(again->tls == target->tls && again->user == target->user &&
            again->host == target->host && again->port == target->port &&
            again->prefix == target->prefix);
    return 0;
}
