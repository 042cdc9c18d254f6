// What the MQTT tests share: a broker of their own, subscribers to it, and
// the payloads that arrived; a broker or subscriber that does not start fails
// the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mqtt_subscriber.h"
#include "uhf_test/mosquitto_broker.h"

namespace tagwright::session::testing {

inline std::unique_ptr<uhf_test::MosquittoBroker> start_test_broker(
    const std::string& folder, uhf_test::MosquittoOptions options = {}) {
    auto broker = std::make_unique<uhf_test::MosquittoBroker>(folder, std::move(options));
    std::string error;
    EXPECT_TRUE(broker->start(&error)) << error;
    return broker;
}

// A subscriber to `topic` (a filter) on `broker`; `client_id` set: a session
// the broker keeps.
inline std::unique_ptr<MqttSubscriber> subscribe_to(const uhf_test::MosquittoBroker& broker,
                                                    std::string topic, std::string client_id = {},
                                                    std::string user = {},
                                                    std::optional<std::string> password = {}) {
    MqttSubscriberOptions o;
    o.port = broker.port();
    o.topics = {std::move(topic)};
    o.client_id = std::move(client_id);
    o.user = std::move(user);
    o.password = std::move(password);
    auto sub = std::make_unique<MqttSubscriber>(o);
    std::string error;
    EXPECT_TRUE(sub->start(error)) << error;
    return sub;
}

inline std::set<std::string> payloads(const std::vector<MqttMessage>& messages) {
    std::set<std::string> out;
    for (const auto& m : messages) out.insert(m.payload);
    return out;
}

}  // namespace tagwright::session::testing
