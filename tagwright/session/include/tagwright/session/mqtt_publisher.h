// Records to an MQTT broker through libmosquitto: every message with QoS 1,
// a retained status on the status topic at each connect ("online", or
// "lost" while the reader is away), "offline" as the connection's last will
// and at a clean end.
//
// The broker may be away when the run starts or go away while it runs:
// then publish() never waits. Messages wait in a queue of at most
// `queue_capacity` and go out after the (re)connect; a message that finds
// the queue full while the broker is away is dropped and counted. A broker
// that is up takes messages as fast as it acknowledges them: at most
// kMqttInflightWindow are on the wire, and publish() waits for the broker
// rather than drop when `queue_capacity` more wait behind them.
//
// Threads: libmosquitto's network thread runs the connection and calls back
// into this object; every public member is for one owning thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tagwright/session/mqtt_target.h"

namespace tagwright::session {

constexpr std::size_t kDefaultMqttQueue = 10000;
// Messages on the wire to a broker that is up, not yet acknowledged
// (libmosquitto's max in-flight messages).
constexpr unsigned kMqttInflightWindow = 100;

struct MqttPublisherOptions {
    MqttTarget target;
    std::optional<std::string> password;  // with target.user; never logged
    std::string cafile;                   // mqtts:// only; empty: the system's certificates
    std::string status_topic;             // empty: no status, no last will
    std::size_t queue_capacity = kDefaultMqttQueue;
    int keepalive_s = 10;  // how soon the broker sends the last will of a host that died
    // Asked while publish() waits for a busy broker: true ends the wait (the
    // program is asked to end) and the message is queued beyond the bound.
    std::function<bool()> stop_waiting;
};

struct MqttTotals {
    uint64_t published = 0;     // records handed to the connection
    uint64_t acknowledged = 0;  // of them, taken by the broker
    uint64_t dropped = 0;       // found the queue full while the broker was away
    uint64_t refused = 0;       // refused by the library, or published after the end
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

    // Connects and waits at most `timeout` for the broker to answer. False
    // with the reason in `error` for a mistake in the set-up: a host name
    // that does not resolve, a TLS failure, a refused user name or password.
    // A broker that refuses the connection, does not answer or cannot be
    // routed to is not up yet: true, a notice says so, and messages wait
    // until it is.
    bool start(std::chrono::milliseconds timeout, std::string& error);

    // A mistake in the set-up that showed only once a broker that was not
    // up at the start answered (a refused password, a TLS failure); empty
    // while there is none. Messages then go nowhere.
    std::string fatal_error() const;

    // The retained status: "lost" while the reader is away, "online" again.
    void set_reader_lost(bool lost);

    // Queues one message (QoS 1) for `topic`; never waits for the broker.
    void publish(const std::string& topic, std::string_view payload);

    // Changes of the connection since the last call, as lines for the user:
    // the broker lost, back, the queue full.
    std::vector<std::string> take_notices();

    // Messages not yet acknowledged.
    std::size_t queued() const;
    // Waits at most `timeout` until nothing is queued; whether that came.
    // `give_up` (asked every few milliseconds) ends the wait early.
    bool wait_until_delivered(std::chrono::milliseconds timeout,
                              const std::function<bool()>& give_up = {});
    MqttTotals totals() const;

    // The clean end: "offline" on the status topic, then waits at most
    // `timeout` (also for a broker that is away) until the broker has
    // acknowledged everything, and disconnects. What is still unacknowledged
    // then counts as undelivered.
    MqttTotals finish(std::chrono::milliseconds timeout, const std::function<bool()>& give_up = {});

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tagwright::session
