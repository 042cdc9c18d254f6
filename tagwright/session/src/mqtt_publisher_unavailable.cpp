// This build has no MQTT client library (Debian has no mingw-w64 build of
// libmosquitto): the publisher never connects, so --publish fails at its
// start with a sentence for the operator instead of publishing nothing.
#include "tagwright/session/mqtt_publisher.h"

namespace tagwright::session {

struct MqttPublisher::State {};

MqttPublisher::MqttPublisher(MqttPublisherOptions) {}

MqttPublisher::~MqttPublisher() = default;

bool MqttPublisher::start(std::chrono::milliseconds, std::string& error) {
    error = "publishing to MQTT is not available on Windows yet: this build has no MQTT client.";
    return false;
}

void MqttPublisher::publish(const std::string&, std::string_view) {}

std::vector<std::string> MqttPublisher::take_notices() {
    return {};
}

std::size_t MqttPublisher::queued() const {
    return 0;
}

bool MqttPublisher::wait_until_delivered(std::chrono::milliseconds) {
    return true;
}

MqttTotals MqttPublisher::totals() const {
    return {};
}

MqttTotals MqttPublisher::finish(std::chrono::milliseconds) {
    return {};
}

}  // namespace tagwright::session
