// The publisher of a build without libmosquitto: it never connects.
#include "tagwright/session/mqtt_publisher.h"

namespace tagwright::session {

struct MqttPublisher::State {
    MqttTotals totals;
};

const char* MqttPublisher::unavailable_reason() {
    return "--publish is not part of this build: it has no MQTT library (libmosquitto).";
}

MqttPublisher::MqttPublisher(MqttPublisherOptions) : state_(std::make_unique<State>()) {}

MqttPublisher::~MqttPublisher() = default;

bool MqttPublisher::start(std::chrono::milliseconds, std::string& error) {
    error = unavailable_reason();
    return false;
}

std::string MqttPublisher::fatal_error() const {
    return {};
}

void MqttPublisher::set_reader_lost(bool) {}

void MqttPublisher::publish(const std::string&, std::string_view) {
    ++state_->totals.refused;
}

std::vector<std::string> MqttPublisher::take_notices() {
    return {};
}

std::size_t MqttPublisher::queued() const {
    return 0;
}

bool MqttPublisher::wait_until_delivered(std::chrono::milliseconds, const std::function<bool()>&) {
    return true;
}

MqttTotals MqttPublisher::totals() const {
    return state_->totals;
}

MqttTotals MqttPublisher::finish(std::chrono::milliseconds, const std::function<bool()>&) {
    return state_->totals;
}

}  // namespace tagwright::session
