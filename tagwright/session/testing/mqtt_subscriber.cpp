#include "mqtt_subscriber.h"

#include <mosquitto.h>

#include <condition_variable>
#include <mutex>

namespace tagwright::session::testing {

struct MqttSubscriber::State {
    MqttSubscriberOptions options;
    mosquitto* mosq = nullptr;
    mutable std::mutex mutex;
    std::condition_variable changed;
    int subscribed = 0;  // SUBACKs of the first connect
    int connack = -1;
    std::vector<MqttMessage> messages;

    static State& of(void* obj) { return *static_cast<State*>(obj); }

    static void on_connect(mosquitto* m, void* obj, int rc) {
        State& s = of(obj);
        {
            std::lock_guard lock(s.mutex);
            s.connack = rc;
        }
        s.changed.notify_all();
        if (rc != 0) return;
        // Again after every reconnect: a broker without a kept session has
        // forgotten them.
        for (const std::string& t : s.options.topics) mosquitto_subscribe(m, nullptr, t.c_str(), 1);
    }
    static void on_subscribe(mosquitto*, void* obj, int, int, const int*) {
        State& s = of(obj);
        {
            std::lock_guard lock(s.mutex);
            ++s.subscribed;
        }
        s.changed.notify_all();
    }
    static void on_message(mosquitto*, void* obj, const mosquitto_message* m) {
        State& s = of(obj);
        std::lock_guard lock(s.mutex);
        s.messages.push_back({m->topic ? m->topic : "",
                              std::string(static_cast<const char*>(m->payload),
                                          static_cast<std::size_t>(m->payloadlen)),
                              m->retain});
    }
};

MqttSubscriber::MqttSubscriber(MqttSubscriberOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

MqttSubscriber::~MqttSubscriber() {
    if (!state_->mosq) return;
    mosquitto_disconnect(state_->mosq);
    mosquitto_loop_stop(state_->mosq, false);
    mosquitto_destroy(state_->mosq);
}

bool MqttSubscriber::start(std::string& error, std::chrono::milliseconds timeout) {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
    State& s = *state_;
    const bool keep = !s.options.client_id.empty();
    s.mosq = mosquitto_new(keep ? s.options.client_id.c_str() : nullptr, !keep, &s);
    if (!s.mosq) {
        error = "mosquitto_new failed";
        return false;
    }
    mosquitto_connect_callback_set(s.mosq, &State::on_connect);
    mosquitto_subscribe_callback_set(s.mosq, &State::on_subscribe);
    mosquitto_message_callback_set(s.mosq, &State::on_message);
    mosquitto_reconnect_delay_set(s.mosq, 1, 1, false);
    mosquitto_max_inflight_messages_set(s.mosq, 0);
    if (!s.options.user.empty())
        mosquitto_username_pw_set(s.mosq, s.options.user.c_str(),
                                  s.options.password ? s.options.password->c_str() : nullptr);
    int rc = mosquitto_connect(s.mosq, s.options.host.c_str(), s.options.port, 10);
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_loop_start(s.mosq);
    if (rc != MOSQ_ERR_SUCCESS) {
        error = std::string("subscriber: ") + mosquitto_strerror(rc);
        return false;
    }
    std::unique_lock lock(s.mutex);
    const int wanted = static_cast<int>(s.options.topics.size());
    if (!s.changed.wait_for(lock, timeout,
                            [&] { return s.connack > 0 || s.subscribed >= wanted; })) {
        error = "subscriber: no SUBACK in time";
        return false;
    }
    if (s.connack > 0) {
        error = std::string("subscriber: ") + mosquitto_connack_string(s.connack);
        return false;
    }
    return true;
}

std::vector<MqttMessage> MqttSubscriber::messages() const {
    std::lock_guard lock(state_->mutex);
    return state_->messages;
}

std::size_t MqttSubscriber::count() const {
    std::lock_guard lock(state_->mutex);
    return state_->messages.size();
}

std::vector<MqttMessage> MqttSubscriber::on(const std::string& topic) const {
    std::lock_guard lock(state_->mutex);
    std::vector<MqttMessage> out;
    for (const MqttMessage& m : state_->messages) {
        if (m.topic == topic) out.push_back(m);
    }
    return out;
}

}  // namespace tagwright::session::testing
