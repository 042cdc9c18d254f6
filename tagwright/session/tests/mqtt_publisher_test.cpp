// The MQTT publisher against a real Mosquitto broker on a free localhost
// port, read back by a subscriber: QoS 1 messages, the retained status, a
// broker that goes away and comes back, a queue that overflows, passwords.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "broker_test_support.h"
#include "tagwright/session/mqtt_publisher.h"
#include "uhf_test/mosquitto_broker.h"
#include "uhf_test/support.h"

namespace {

namespace s = tagwright::session;
namespace st = tagwright::session::testing;
using namespace std::chrono_literals;

class MqttPublisherTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folders_.ok()); }

    uhf_test::MosquittoBroker& start_broker(uhf_test::MosquittoOptions options = {}) {
        broker_ = st::start_test_broker(folders_.root(), std::move(options));
        return *broker_;
    }
    std::unique_ptr<st::MqttSubscriber> subscribe(std::string client_id = {}, std::string user = {},
                                                  std::optional<std::string> password = {}) {
        return st::subscribe_to(*broker_, "test/#", std::move(client_id), std::move(user),
                                std::move(password));
    }
    s::MqttPublisherOptions options(std::size_t queue = s::kDefaultMqttQueue) const {
        s::MqttPublisherOptions o = options_for(broker_->url("test"));
        o.queue_capacity = queue;
        return o;
    }
    static s::MqttPublisherOptions options_for(const std::string& url) {
        s::MqttPublisherOptions o;
        std::string error;
        o.target = *s::parse_mqtt_url(url, error);
        o.status_topic = "test/R1/status";
        return o;
    }

    uhf_test::Watchdog watchdog_{60s, "mqtt publisher test"};
    uhf_test::PrivateDeviceFolders folders_{"mqtt-publisher-test"};
    std::unique_ptr<uhf_test::MosquittoBroker> broker_;
};

using st::payloads;

std::set<std::string> numbered(int from, int to) {
    std::set<std::string> out;
    for (int i = from; i <= to; ++i) out.insert("{\"n\":" + std::to_string(i) + "}");
    return out;
}

bool has_notice(const std::vector<std::string>& notices, const std::string& part) {
    for (const auto& n : notices) {
        if (n.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST_F(MqttPublisherTest, EveryMessageArrivesBetweenOnlineAndOffline) {
    start_broker();
    auto sub = subscribe();
    s::MqttPublisher publisher(options());
    std::string error;
    ASSERT_TRUE(publisher.start(5s, error)) << error;
    for (int i = 1; i <= 200; ++i)
        publisher.publish("test/R1/reads", "{\"n\":" + std::to_string(i) + "}");
    const s::MqttTotals totals = publisher.finish(10s);
    EXPECT_EQ(totals.published, 200u);
    EXPECT_EQ(totals.acknowledged, 200u);
    EXPECT_EQ(totals.dropped, 0u);
    EXPECT_EQ(totals.undelivered, 0u);

    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("test/R1/status").size() >= 2; }));
    const auto status = sub->on("test/R1/status");
    EXPECT_EQ(status.front().payload, "online");
    EXPECT_EQ(status.back().payload, "offline");
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("test/R1/reads").size() >= 200; }));
    EXPECT_EQ(payloads(sub->on("test/R1/reads")), numbered(1, 200));

    // The status stays for whoever looks later.
    auto late = subscribe();
    ASSERT_TRUE(uhf_test::eventually([&] { return !late->on("test/R1/status").empty(); }));
    EXPECT_TRUE(late->on("test/R1/status").front().retained);
    EXPECT_EQ(late->on("test/R1/status").front().payload, "offline");
}

TEST_F(MqttPublisherTest, MessagesWaitWhileTheBrokerIsAwayAndGoOutAfterTheReconnect) {
    uhf_test::MosquittoOptions keep;
    keep.persistence = true;
    auto& broker = start_broker(keep);
    auto sub = subscribe("collector");
    s::MqttPublisher publisher(options());
    std::string error;
    ASSERT_TRUE(publisher.start(5s, error)) << error;
    for (int i = 1; i <= 50; ++i)
        publisher.publish("test/R1/reads", "{\"n\":" + std::to_string(i) + "}");
    ASSERT_TRUE(uhf_test::eventually([&] { return publisher.queued() == 0; }));

    broker.stop();
    std::vector<std::string> notices;
    ASSERT_TRUE(uhf_test::eventually([&] {
        for (auto& n : publisher.take_notices()) notices.push_back(n);
        return has_notice(notices, "lost");
    }));
    for (int i = 51; i <= 120; ++i)
        publisher.publish("test/R1/reads", "{\"n\":" + std::to_string(i) + "}");
    EXPECT_EQ(publisher.queued(), 70u);

    ASSERT_TRUE(broker.start(&error)) << error;
    ASSERT_TRUE(uhf_test::eventually([&] { return publisher.queued() == 0; }, 15s));
    for (auto& n : publisher.take_notices()) notices.push_back(n);
    EXPECT_TRUE(has_notice(notices, "is back")) << notices.size();
    const s::MqttTotals totals = publisher.finish(10s);
    EXPECT_EQ(totals.acknowledged, 120u);
    EXPECT_EQ(totals.dropped + totals.undelivered, 0u);
    // QoS 1 is at least once: a message in flight at the stop may come twice.
    ASSERT_TRUE(uhf_test::eventually(
        [&] { return payloads(sub->on("test/R1/reads")).size() >= 120; }, 15s));
    EXPECT_EQ(payloads(sub->on("test/R1/reads")), numbered(1, 120));
}

TEST_F(MqttPublisherTest, AFullQueueDropsNewMessagesAndCountsThem) {
    auto& broker = start_broker();
    s::MqttPublisher publisher(options(5));
    std::string error;
    ASSERT_TRUE(publisher.start(5s, error)) << error;
    broker.stop();
    ASSERT_TRUE(uhf_test::eventually([&] { return has_notice(publisher.take_notices(), "lost"); }));
    for (int i = 1; i <= 8; ++i)
        publisher.publish("test/R1/reads", "{\"n\":" + std::to_string(i) + "}");
    EXPECT_EQ(publisher.queued(), 5u);
    EXPECT_EQ(publisher.totals().dropped, 3u);
    EXPECT_TRUE(has_notice(publisher.take_notices(),
                           "queue full (5 records wait for the broker, which is away)"));

    ASSERT_TRUE(broker.start(&error)) << error;
    auto sub = subscribe();
    const s::MqttTotals totals = publisher.finish(15s);
    EXPECT_EQ(totals.acknowledged, 5u);
    EXPECT_EQ(totals.dropped, 3u);
    EXPECT_EQ(totals.undelivered, 0u);
}

// The queue bounds what waits for an absent broker; a broker that is up
// takes a burst far larger than it, at its own pace, and nothing is dropped.
TEST_F(MqttPublisherTest, ABrokerThatIsUpTakesABurstLargerThanTheQueue) {
    start_broker();
    auto sub = subscribe();
    s::MqttPublisher publisher(options(5));
    std::string error;
    ASSERT_TRUE(publisher.start(5s, error)) << error;
    for (int i = 1; i <= 2000; ++i) {
        publisher.publish("test/R1/reads", "{\"n\":" + std::to_string(i) + "}");
        ASSERT_LE(publisher.queued(), s::kMqttInflightWindow + 5);
    }
    const s::MqttTotals totals = publisher.finish(10s);
    EXPECT_EQ(totals.dropped, 0u);
    EXPECT_EQ(totals.acknowledged, 2000u);
    EXPECT_TRUE(publisher.take_notices().empty());
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("test/R1/reads").size() >= 2000; }));
    EXPECT_EQ(payloads(sub->on("test/R1/reads")), numbered(1, 2000));
}

TEST_F(MqttPublisherTest, WhatTheBrokerNeverTookCountsAsUndelivered) {
    auto& broker = start_broker();
    s::MqttPublisher publisher(options());
    std::string error;
    ASSERT_TRUE(publisher.start(5s, error)) << error;
    broker.stop();
    for (int i = 1; i <= 4; ++i) publisher.publish("test/R1/reads", "{}");
    const s::MqttTotals totals = publisher.finish(300ms);
    EXPECT_EQ(totals.undelivered, 4u);
    EXPECT_EQ(totals.acknowledged, 0u);
}

TEST_F(MqttPublisherTest, ABrokerThatWantsAPasswordTakesOnlyTheRightOne) {
    uhf_test::MosquittoOptions users;
    users.users = {{"reader", "s3cret-Pw"}};
    start_broker(users);
    auto sub = subscribe({}, "reader", "s3cret-Pw");

    struct Case {
        std::optional<std::string> password;
        bool accepted;
    } cases[] = {{"s3cret-Pw", true}, {"wrong-Pw", false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        s::MqttPublisherOptions o = options();
        std::string error;
        o.target = *s::parse_mqtt_url(broker_->url("test", "reader"), error);
        o.password = c.password;
        s::MqttPublisher publisher(o);
        EXPECT_EQ(publisher.start(5s, error), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_NE(error.find("refused the connection"), std::string::npos) << error;
            EXPECT_EQ(error.find("Pw"), std::string::npos) << error;
            continue;
        }
        publisher.publish("test/R1/reads", "{\"n\":1}");
        EXPECT_EQ(publisher.finish(10s).acknowledged, 1u);
    }
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("test/R1/reads").size() == 1; }));
}

// A broker that is not up yet is waited for like one that went away.
TEST_F(MqttPublisherTest, ABrokerNotUpYetTakesTheRecordsOnceItIs) {
    auto& broker = start_broker();
    broker.stop();
    s::MqttPublisher publisher(options());
    std::string error;
    ASSERT_TRUE(publisher.start(2s, error)) << error;
    std::vector<std::string> notices = publisher.take_notices();
    EXPECT_TRUE(has_notice(notices, "MQTT broker 127.0.0.1:" + std::to_string(broker.port()) +
                                        " is not reachable yet (Connection refused)"))
        << (notices.empty() ? "" : notices.front());
    for (int i = 1; i <= 30; ++i)
        publisher.publish("test/R1/reads", "{\"n\":" + std::to_string(i) + "}");
    EXPECT_EQ(publisher.queued(), 30u);

    ASSERT_TRUE(broker.start(&error)) << error;
    auto sub = subscribe();
    ASSERT_TRUE(uhf_test::eventually([&] { return publisher.queued() == 0; }, 15s));
    EXPECT_TRUE(has_notice(publisher.take_notices(), "is reachable now"));
    const s::MqttTotals totals = publisher.finish(10s);
    EXPECT_EQ(totals.acknowledged, 30u);
    EXPECT_EQ(totals.dropped + totals.undelivered, 0u);
    EXPECT_EQ(publisher.fatal_error(), "");
}

// Mistakes in the set-up end the start, or, for a broker that was not up
// then, show as soon as it answers.
TEST_F(MqttPublisherTest, SetUpMistakesAreErrorsNotABrokerToWaitFor) {
    std::string error;
    {
        s::MqttPublisherOptions o = options_for("mqtt://no-such-host.invalid/test");
        s::MqttPublisher publisher(o);
        EXPECT_FALSE(publisher.start(5s, error));
        EXPECT_NE(error.find("the host name is not known"), std::string::npos) << error;
    }
    uhf_test::MosquittoOptions users;
    users.users = {{"reader", "s3cret-Pw"}};
    auto& broker = start_broker(users);
    broker.stop();
    s::MqttPublisherOptions o = options();
    o.target = *s::parse_mqtt_url(broker.url("test", "reader"), error);
    o.password = "wrong-Pw";
    s::MqttPublisher publisher(o);
    ASSERT_TRUE(publisher.start(2s, error)) << error;
    ASSERT_TRUE(broker.start(&error)) << error;
    ASSERT_TRUE(uhf_test::eventually([&] { return !publisher.fatal_error().empty(); }, 15s));
    EXPECT_NE(publisher.fatal_error().find("refused the connection"), std::string::npos)
        << publisher.fatal_error();
    EXPECT_EQ(publisher.fatal_error().find("Pw"), std::string::npos);
    publisher.publish("test/R1/reads", "{}");
    EXPECT_EQ(publisher.totals().refused, 1u);
}

TEST_F(MqttPublisherTest, TheRetainedStatusSaysWhileTheReaderIsLost) {
    uhf_test::MosquittoOptions keep;
    keep.persistence = true;  // the retained status outlives the restart
    auto& broker = start_broker(keep);
    auto sub = subscribe();
    s::MqttPublisher publisher(options());
    std::string error;
    ASSERT_TRUE(publisher.start(5s, error)) << error;
    publisher.set_reader_lost(true);
    publisher.set_reader_lost(true);  // said once
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("test/R1/status").size() >= 2; }));
    publisher.set_reader_lost(false);
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("test/R1/status").size() >= 3; }));

    // Lost while the broker is away: the reconnect says so, not "online".
    broker.stop();
    ASSERT_TRUE(uhf_test::eventually([&] { return has_notice(publisher.take_notices(), "lost"); }));
    publisher.set_reader_lost(true);
    ASSERT_TRUE(broker.start(&error)) << error;
    ASSERT_TRUE(
        uhf_test::eventually([&] { return has_notice(publisher.take_notices(), "is back"); }, 15s));
    auto late = subscribe();
    ASSERT_TRUE(uhf_test::eventually([&] { return !late->on("test/R1/status").empty(); }));
    EXPECT_EQ(late->on("test/R1/status").back().payload, "lost");
    publisher.finish(10s);
    std::vector<std::string> seen;
    for (const auto& m : sub->on("test/R1/status")) seen.push_back(m.payload);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 3),
              (std::vector<std::string>{"online", "lost", "online"}));
}

// A wait at the end ends early when asked (a second Ctrl+C).
TEST_F(MqttPublisherTest, TheEndsWaitForAnAbsentBrokerCanBeCutShort) {
    auto& broker = start_broker();
    s::MqttPublisher publisher(options());
    std::string error;
    ASSERT_TRUE(publisher.start(5s, error)) << error;
    broker.stop();
    for (int i = 1; i <= 3; ++i) publisher.publish("test/R1/reads", "{}");
    int asked = 0;
    const s::MqttTotals totals = publisher.finish(60s, [&] { return ++asked > 2; });
    EXPECT_EQ(totals.undelivered, 3u);
    EXPECT_EQ(asked, 3);
}

TEST_F(MqttPublisherTest, MqttsTrustsTheGivenCertificatesAndRefusesAnUnknownServer) {
    const std::string tls = folders_.root() + "/tls";
    std::filesystem::create_directories(tls);
    ASSERT_TRUE(uhf_test::make_test_certificates(tls));
    uhf_test::MosquittoOptions options;
    options.tls_certfile = tls + "/server.pem";
    options.tls_keyfile = tls + "/server.key";
    start_broker(options);

    s::MqttPublisherOptions trusted = this->options();
    trusted.cafile = tls + "/ca.pem";
    ASSERT_TRUE(trusted.target.tls);
    s::MqttPublisher publisher(trusted);
    std::string error;
    ASSERT_TRUE(publisher.start(5s, error)) << error;
    publisher.publish("test/R1/reads", "{}");
    EXPECT_EQ(publisher.finish(10s).acknowledged, 1u);

    // The system's certificates do not know the test's authority.
    s::MqttPublisher stranger(this->options());
    EXPECT_FALSE(stranger.start(5s, error));
    EXPECT_NE(error.find("certificate verify failed"), std::string::npos) << error;
}

}  // namespace
