// Records to an MQTT broker through libmosquitto: every message with QoS 1,
// a retained "online" on the status topic at each connect, "offline" as the
// connection's last will and at a clean end.
//
// The broker may go away while an inventory runs: publish() never waits.
// Messages the broker has not acknowledged wait in a queue of at most
// `queue_capacity` and go out again after the reconnect; a message that
// finds the queue full is dropped and counted.
//
// Threads: libmosquitto's network thread runs the connection and calls back
// into this object; every public member is for one owning thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tagwright/session/mqtt_target.h"

namespace tagwright::session {

constexpr std::size_t kDefaultMqttQueue = 10000;

struct MqttPublisherOptions {
    MqttTarget target;
    std::optional<std::string> password;  // with target.user; never logged
    std::string cafile;                   // mqtts:// only; empty: the system's certificates
    std::string status_topic;             // empty: no status, no last will
    std::size_t queue_capacity = kDefaultMqttQueue;
    int keepalive_s = 10;  // how soon the broker sends the last will of a host that died
};

struct MqttTotals {
    uint64_t published = 0;     // records handed to the connection
    uint64_t acknowledged = 0;  // of them, taken by the broker
    uint64_t dropped = 0;       // found the queue full, or refused by the library
    uint64_t undelivered = 0;   // still unacknowledged when finish() gave up waiting
};

class MqttPublisher {
  public:
    explicit MqttPublisher(MqttPublisherOptions options);
    ~MqttPublisher();  // finish() with a short wait, if it was not called
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Why this build cannot publish (no libmosquitto for the platform);
    // nullptr where it can.
    static const char* unavailable_reason();

    // Connects and waits at most `timeout` for the broker to accept the
    // connection. False with the reason in `error` (no broker, TLS failure,
    // refused user name or password, ...).
    bool start(std::chrono::milliseconds timeout, std::string& error);

    // Queues one message (QoS 1) for `topic`; never waits for the broker.
    void publish(const std::string& topic, std::string_view payload);

    // Changes of the connection since the last call, as lines for the user:
    // the broker lost, back, the queue full.
    std::vector<std::string> take_notices();

    // Messages not yet acknowledged.
    std::size_t queued() const;
    // Waits at most `timeout` until nothing is queued; whether that came.
    bool wait_until_delivered(std::chrono::milliseconds timeout);
    MqttTotals totals() const;

    // The clean end: "offline" on the status topic, then waits at most
    // `timeout` (also for a broker that is away) until the broker has
    // acknowledged everything, and disconnects. What is still unacknowledged
    // then counts as undelivered.
    MqttTotals finish(std::chrono::milliseconds timeout);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tagwright::session
