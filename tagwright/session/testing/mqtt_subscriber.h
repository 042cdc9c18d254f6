// A subscriber that collects what a broker delivers, for tests and benches:
// QoS 1, and with a name of its own a session that the broker keeps across
// a restart, so nothing published while it was away is missed.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tagwright::session::testing {

struct MqttMessage {
    std::string topic;
    std::string payload;
    bool retained = false;
};

struct MqttSubscriberOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    std::vector<std::string> topics;  // filters, wildcards allowed
    std::string user;
    std::optional<std::string> password;
    std::string client_id;  // set: a session the broker keeps (clean session off)
};

class MqttSubscriber {
  public:
    explicit MqttSubscriber(MqttSubscriberOptions options);
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    // Connects and waits for the broker to confirm every subscription; it
    // reconnects by itself after that. False with the reason in `error`.
    bool start(std::string& error, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    std::vector<MqttMessage> messages() const;
    std::size_t count() const;
    // Messages on exactly `topic`.
    std::vector<MqttMessage> on(const std::string& topic) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tagwright::session::testing
