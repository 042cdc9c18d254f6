#include "tagwright/session/mqtt_publisher.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace tagwright::session {

namespace {

constexpr const char* kOnline = "online";
constexpr const char* kLost = "lost";
constexpr const char* kOffline = "offline";
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

void init_library() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string broker_name(const MqttTarget& t) {
    const bool v6 = t.host.find(':') != std::string::npos;
    return (v6 ? "[" + t.host + "]" : t.host) + ":" + std::to_string(t.port);
}

// What keeps a connection from coming about that a broker being started
// (or a network coming up) mends, unlike a mistake in the set-up.
bool not_up_yet(int err) {
    return err == ECONNREFUSED || err == ETIMEDOUT || err == EHOSTUNREACH || err == ENETUNREACH ||
           err == EHOSTDOWN || err == ECONNRESET || err == EINPROGRESS;
}

// CONNACK codes of a user name or password the broker refused.
bool refused_login(int rc) {
    return rc == 4 || rc == 5;
}

// Waits on `cv` until `done`, `timeout` or `give_up`; whether `done` came.
template <typename Done>
bool wait_or_give_up(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                     std::chrono::milliseconds timeout, const std::function<bool()>& give_up,
                     Done done) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (give_up && give_up()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        cv.wait_until(lock, std::min(deadline, now + kWaitSlice));
    }
    return true;
}

}  // namespace

struct MqttPublisher::State {
    MqttPublisherOptions options;
    mosquitto* mosq = nullptr;
    bool loop_running = false;
    // Tries a broker that was not up at the start again until it answers:
    // libmosquitto gives up after a first connection that fails.
    std::thread retry;
    bool finished = false;

    mutable std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex.
    int connack = -1;  // the broker's answer to the first connect; -1 none yet
    bool connected = false;
    bool ever_connected = false;
    bool lost_before_connack = false;   // the first connection ended unanswered (TLS, ...)
    bool error_before_connack = false;  // libmosquitto said why (TLS, protocol)
    int first_errno = 0;                // the system's word on the first lost attempt
    bool waiting_for_broker = false;    // not up at the start; said once when it is
    bool attempt_failed = false;        // while waiting: the last try ended unanswered
    std::string fatal;                  // a set-up mistake found after the start
    const char* status = kOnline;
    bool stopping = false;
    bool told_full = false;
    bool told_refused = false;
    std::string last_library_error;  // libmosquitto's own words (TLS, ...)
    std::unordered_set<int> status_mids;
    std::size_t outstanding = 0;  // records handed over and not yet acknowledged
    MqttTotals totals;
    std::vector<std::string> notices;

    // With `mutex` held: libmosquitto's network thread takes it too before it
    // reports an acknowledgement, so a message id is known before its ack.
    // True when libmosquitto holds the message: a QoS 1 message it could not
    // send for want of a connection ("no connection") stays in its queue and
    // goes out after the reconnect.
    bool publish_locked(const std::string& topic, std::string_view payload, bool retain, int* mid,
                        int* rc_out = nullptr) {
        const int rc = mosquitto_publish(mosq, mid, topic.c_str(), static_cast<int>(payload.size()),
                                         payload.data(), 1, retain);
        if (rc_out) *rc_out = rc;
        return rc == MOSQ_ERR_SUCCESS || rc == MOSQ_ERR_NO_CONN;
    }

    void publish_status_locked(const char* text) {
        if (options.status_topic.empty()) return;
        int mid = 0;
        if (publish_locked(options.status_topic, text, true, &mid)) status_mids.insert(mid);
    }

    std::string where() const { return "MQTT broker " + broker_name(options.target); }

    std::string queue_text() const {
        return std::to_string(outstanding) + " of at most " +
               std::to_string(options.queue_capacity) + " records waiting";
    }

    static State& of(void* obj) { return *static_cast<State*>(obj); }

    static void on_connect(mosquitto*, void* obj, int rc) {
        State& s = of(obj);
        std::lock_guard lock(s.mutex);
        if (s.connack < 0) s.connack = rc;
        if (rc == 0) {
            s.connected = true;
            if (s.ever_connected)
                s.notices.push_back(s.where() + " is back (" + s.queue_text() + ")");
            else if (s.waiting_for_broker)
                s.notices.push_back(s.where() + " is reachable now (" + s.queue_text() + ")");
            s.ever_connected = true;
            s.waiting_for_broker = false;
            s.told_full = false;
            s.told_refused = false;
            s.publish_status_locked(s.status);
        } else if (!s.ever_connected && s.waiting_for_broker && refused_login(rc)) {
            if (s.fatal.empty())
                s.fatal = s.where() + " refused the connection: " + mosquitto_connack_string(rc);
        } else if (s.ever_connected && !s.told_refused) {
            s.told_refused = true;
            s.notices.push_back("MQTT broker " + broker_name(s.options.target) +
                                " refused the reconnect: " + mosquitto_connack_string(rc));
        }
        s.changed.notify_all();
    }

    static void on_disconnect(mosquitto*, void* obj, int rc) {
        const int err = errno;
        State& s = of(obj);
        std::lock_guard lock(s.mutex);
        const bool was = s.connected;
        s.connected = false;
        if (!s.ever_connected) s.attempt_failed = true;
        if (s.connack < 0) {
            s.lost_before_connack = true;
            if (rc == MOSQ_ERR_ERRNO && s.first_errno == 0) s.first_errno = err;
            // The reason where the library kept one.
            if (s.last_library_error.empty() && rc == MOSQ_ERR_ERRNO && err != 0)
                s.last_library_error = std::strerror(err);
            else if (s.last_library_error.empty() && rc != 0 && rc != MOSQ_ERR_ERRNO)
                s.last_library_error = mosquitto_strerror(rc);
        }
        if (was && rc != 0 && !s.stopping)
            s.notices.push_back("MQTT broker " + broker_name(s.options.target) +
                                " lost; records wait and go out after the reconnect (" +
                                s.queue_text() + ")");
        s.changed.notify_all();
    }

    static void on_publish(mosquitto*, void* obj, int mid) {
        State& s = of(obj);
        std::lock_guard lock(s.mutex);
        if (s.status_mids.erase(mid) == 0 && s.outstanding > 0) {
            --s.outstanding;
            ++s.totals.acknowledged;
        }
        s.changed.notify_all();
    }

    static void on_log(mosquitto*, void* obj, int level, const char* text) {
        if (level != MOSQ_LOG_ERR || !text) return;
        State& s = of(obj);
        {
            std::lock_guard lock(s.mutex);
            s.last_library_error = text;
            // An error before the broker's answer ends the first attempt
            // (libmosquitto retries a failed TLS handshake without end).
            if (s.connack < 0) {
                s.lost_before_connack = true;
                s.error_before_connack = true;
            }
            if (!s.ever_connected && s.waiting_for_broker && s.fatal.empty())
                s.fatal = "the connection to the " + s.where() + " failed: " + text;
        }
        s.changed.notify_all();
    }

    void retry_until_up() {
        std::unique_lock lock(mutex);
        const auto done = [&] { return stopping || ever_connected || !fatal.empty(); };
        while (!done()) {
            changed.wait_for(lock, std::chrono::seconds(1), done);
            // A try still under way (a host that does not answer) is left to end.
            if (done() || !attempt_failed) continue;
            attempt_failed = false;
            lock.unlock();
            mosquitto_loop_stop(mosq, true);
            mosquitto_reconnect_async(mosq);
            mosquitto_loop_start(mosq);
            lock.lock();
        }
    }

    void stop_connection() {
        if (!mosq) return;
        bool up = false;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            up = connected;
        }
        changed.notify_all();
        if (retry.joinable()) retry.join();
        mosquitto_disconnect(mosq);
        // A thread that tries a broker that is away may sit in a blocking
        // connect for minutes: it is stopped rather than waited for.
        if (loop_running) mosquitto_loop_stop(mosq, !up);
        loop_running = false;
        mosquitto_destroy(mosq);
        mosq = nullptr;
    }
};

const char* MqttPublisher::unavailable_reason() {
    return nullptr;
}

MqttPublisher::MqttPublisher(MqttPublisherOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

MqttPublisher::~MqttPublisher() {
    if (state_->mosq && !state_->finished) finish(std::chrono::seconds(2));
    state_->stop_connection();
}

bool MqttPublisher::start(std::chrono::milliseconds timeout, std::string& error) {
    init_library();
    State& s = *state_;
    const MqttTarget& t = s.options.target;
    const std::string where = "MQTT broker " + broker_name(t);
    // A client name of libmosquitto's choosing: two readers never take each
    // other's session.
    s.mosq = mosquitto_new(nullptr, true, &s);
    if (!s.mosq) {
        error = std::string("cannot set up the MQTT connection: ") + std::strerror(errno);
        return false;
    }
    mosquitto_connect_callback_set(s.mosq, &State::on_connect);
    mosquitto_disconnect_callback_set(s.mosq, &State::on_disconnect);
    mosquitto_publish_callback_set(s.mosq, &State::on_publish);
    mosquitto_log_callback_set(s.mosq, &State::on_log);
    mosquitto_int_option(s.mosq, MOSQ_OPT_TCP_NODELAY, 1);
    // More unacknowledged messages on the wire than libmosquitto's 20: a
    // little faster to a busy broker, and a reconnect resends at most these.
    mosquitto_max_inflight_messages_set(s.mosq, kMqttInflightWindow);
    mosquitto_reconnect_delay_set(s.mosq, 1, 2, false);

    int rc = MOSQ_ERR_SUCCESS;
    if (!t.user.empty()) {
        rc = mosquitto_username_pw_set(s.mosq, t.user.c_str(),
                                       s.options.password ? s.options.password->c_str() : nullptr);
    }
    // The library keeps its own copy; ours goes at once.
    if (s.options.password) {
        std::fill(s.options.password->begin(), s.options.password->end(), '\0');
        s.options.password.reset();
    }
    if (rc == MOSQ_ERR_SUCCESS && t.tls) {
        if (s.options.cafile.empty()) {
            rc = mosquitto_int_option(s.mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        } else {
            rc = mosquitto_tls_set(s.mosq, s.options.cafile.c_str(), nullptr, nullptr, nullptr,
                                   nullptr);
        }
    }
    if (rc == MOSQ_ERR_SUCCESS && !s.options.status_topic.empty()) {
        rc = mosquitto_will_set(s.mosq, s.options.status_topic.c_str(),
                                static_cast<int>(std::strlen(kOffline)), kOffline, 1, true);
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        error = "cannot set up the MQTT connection: " + std::string(mosquitto_strerror(rc));
        s.stop_connection();
        return false;
    }

    errno = 0;
    // Without waiting for the TCP connection (a host without route can hold
    // a blocking connect for minutes); a name that does not resolve fails here.
    rc = mosquitto_connect_async(s.mosq, t.host.c_str(), t.port, s.options.keepalive_s);
    const int connect_errno = errno;
    if (rc == MOSQ_ERR_ERRNO && not_up_yet(connect_errno)) {
        std::lock_guard lock(s.mutex);
        s.lost_before_connack = true;
        s.first_errno = connect_errno;
    } else if (rc != MOSQ_ERR_SUCCESS) {
        errno = connect_errno;
        if (rc == MOSQ_ERR_ERRNO)
            error = "cannot reach the " + where + ": " + std::strerror(errno);
        else if (rc == MOSQ_ERR_EAI)
            error = "cannot reach the " + where + ": the host name is not known";
        else
            error = "cannot reach the " + where + ": " + mosquitto_strerror(rc);
        {
            std::lock_guard lock(s.mutex);
            if (!s.last_library_error.empty()) error += " (" + s.last_library_error + ")";
        }
        s.stop_connection();  // takes the lock itself
        return false;
    }
    if (mosquitto_loop_start(s.mosq) != MOSQ_ERR_SUCCESS) {
        error = "cannot start the MQTT connection's thread";
        s.stop_connection();
        return false;
    }
    s.loop_running = true;

    std::unique_lock lock(s.mutex);
    s.changed.wait_for(lock, timeout, [&] { return s.connack >= 0 || s.lost_before_connack; });
    if (s.connack == 0) return true;
    // Refused, unanswered or without route: the broker is not up yet.
    std::string why;
    if (s.connack == 3) {
        why = mosquitto_connack_string(s.connack);
    } else if (s.connack < 0 && !s.error_before_connack &&
               (!s.lost_before_connack || s.first_errno == 0 || not_up_yet(s.first_errno))) {
        why = s.lost_before_connack
                  ? std::string(s.first_errno ? std::strerror(s.first_errno) : "connection lost")
                  : "no answer within " + std::to_string(timeout.count() / 1000) + " s";
    }
    if (!why.empty()) {
        s.waiting_for_broker = true;
        s.attempt_failed = s.lost_before_connack;
        s.retry = std::thread([&s] { s.retry_until_up(); });
        s.notices.push_back(where + " is not reachable yet (" + why +
                            "): the inventory goes on and records wait for it (" + s.queue_text() +
                            ")");
        return true;
    }
    if (s.connack > 0) {
        error = where + " refused the connection: " + mosquitto_connack_string(s.connack);
    } else if (s.lost_before_connack) {
        error = "the connection to the " + where + " failed before it answered";
        if (!s.last_library_error.empty()) error += ": " + s.last_library_error;
    } else {
        error = where + " did not accept the connection within " +
                std::to_string(timeout.count() / 1000) + " s";
        if (!s.last_library_error.empty()) error += " (" + s.last_library_error + ")";
    }
    lock.unlock();
    s.stop_connection();
    return false;
}

void MqttPublisher::publish(const std::string& topic, std::string_view payload) {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    for (;;) {
        if (!s.mosq || s.finished || !s.fatal.empty()) {
            ++s.totals.refused;
            return;
        }
        // Away, every unacknowledged message waits for the broker; up, those
        // in the in-flight window are on their way.
        if (!s.connected) {
            if (s.outstanding < s.options.queue_capacity) break;
            ++s.totals.dropped;
            if (!s.told_full) {
                s.told_full = true;
                s.notices.push_back(
                    "MQTT queue full (" + std::to_string(s.options.queue_capacity) +
                    " records wait for the broker, which is away): new records are dropped "
                    "until it takes some");
            }
            return;
        }
        if (s.outstanding < kMqttInflightWindow + s.options.queue_capacity) break;
        if (s.options.stop_waiting && s.options.stop_waiting()) break;
        s.changed.wait_for(lock, kWaitSlice);
    }
    int mid = 0;
    int rc = MOSQ_ERR_SUCCESS;
    if (!s.publish_locked(topic, payload, false, &mid, &rc)) {
        ++s.totals.refused;
        s.notices.push_back(std::string("MQTT: a record could not be queued: ") +
                            mosquitto_strerror(rc));
        return;
    }
    ++s.outstanding;
    ++s.totals.published;
}

std::vector<std::string> MqttPublisher::take_notices() {
    std::lock_guard lock(state_->mutex);
    std::vector<std::string> out;
    out.swap(state_->notices);
    return out;
}

std::size_t MqttPublisher::queued() const {
    std::lock_guard lock(state_->mutex);
    return state_->outstanding;
}

bool MqttPublisher::wait_until_delivered(std::chrono::milliseconds timeout,
                                         const std::function<bool()>& give_up) {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    return wait_or_give_up(s.changed, lock, timeout, give_up, [&] { return s.outstanding == 0; });
}

std::string MqttPublisher::fatal_error() const {
    std::lock_guard lock(state_->mutex);
    return state_->fatal;
}

void MqttPublisher::set_reader_lost(bool lost) {
    State& s = *state_;
    std::lock_guard lock(s.mutex);
    const char* status = lost ? kLost : kOnline;
    if (status == s.status || !s.mosq || s.finished) return;
    s.status = status;
    // Away, the broker learns it at the reconnect.
    if (s.connected) s.publish_status_locked(status);
}

MqttTotals MqttPublisher::totals() const {
    std::lock_guard lock(state_->mutex);
    return state_->totals;
}

MqttTotals MqttPublisher::finish(std::chrono::milliseconds timeout,
                                 const std::function<bool()>& give_up) {
    State& s = *state_;
    if (!s.mosq || s.finished) return totals();
    {
        std::unique_lock lock(s.mutex);
        s.finished = true;
        s.publish_status_locked(kOffline);
        wait_or_give_up(s.changed, lock, timeout, give_up,
                        [&] { return s.outstanding == 0 && s.status_mids.empty(); });
        s.totals.undelivered = s.outstanding;
    }
    s.stop_connection();
    return totals();
}

}  // namespace tagwright::session
