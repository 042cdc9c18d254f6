// tagwright-cli inventory --publish against a real Mosquitto broker on a free
// localhost port: every record as a QoS 1 message, the reader's retained
// status with its last will, a broker that restarts during the inventory, a
// queue that overflows, and a broker that wants a password.
#include <gtest/gtest.h>

#include <set>

#include "broker_test_support.h"
#include "cli_process.h"
#include "sim/uhf_reader_sim.h"
#include "uhf_test/mosquitto_broker.h"
#include "uhf_test/support.h"

namespace fs = std::filesystem;
namespace st = tagwright::session::testing;
using namespace std::chrono_literals;
using tagwright_cli_test::CliProcess;
using tagwright_cli_test::lines_of;
using tagwright_cli_test::slurp;

namespace {

class InventoryPublish : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        fs::create_directories(broker_folder_);
    }
    sim::UhfReaderSim& start_reader(const std::string& reader_id = "SIM00001") {
        reader_ = tagwright_cli_test::start_reader_sim(reader_id);
        return *reader_;
    }
    // Another reader in the same run: COM31, ID SIM00002.
    sim::UhfReaderSim& start_second_reader() {
        sim::UhfReaderSimOptions options;
        options.port_name = "COM31";
        options.reader_id = "SIM00002";
        second_ = std::make_unique<sim::UhfReaderSim>(options);
        std::string error;
        EXPECT_TRUE(second_->start(&error)) << error;
        return *second_;
    }
    uhf_test::MosquittoBroker& start_broker(uhf_test::MosquittoOptions options = {}) {
        broker_ = st::start_test_broker(broker_folder_, std::move(options));
        return *broker_;
    }
    // A broker that keeps a subscriber's session across its own restart.
    uhf_test::MosquittoBroker& start_keeping_broker() {
        uhf_test::MosquittoOptions keep;
        keep.persistence = true;
        return start_broker(keep);
    }
    std::unique_ptr<st::MqttSubscriber> subscribe(std::string client_id = {}, std::string user = {},
                                                  std::optional<std::string> password = {}) {
        return st::subscribe_to(*broker_, "site/#", std::move(client_id), std::move(user),
                                std::move(password));
    }

    uhf_test::Watchdog watchdog_{90s, "inventory publish"};
    platform::PrivateDeviceFolders folders_{"tagwright-publish-test"};
    const fs::path root_ = folders_.root();
    const std::string broker_folder_ = folders_.root() + "/broker";
    std::unique_ptr<sim::UhfReaderSim> reader_;
    std::unique_ptr<sim::UhfReaderSim> second_;
    std::unique_ptr<uhf_test::MosquittoBroker> broker_;
};

using st::payloads;

std::vector<std::string> statuses(const st::MqttSubscriber& sub, const std::string& topic) {
    std::vector<std::string> out;
    for (const auto& m : sub.on(topic)) out.push_back(m.payload);
    return out;
}

// Unplugs `reader` once its records reach the broker under `topics`, and
// plugs it back in once its retained status there says "lost".
void lose_and_bring_back(sim::UhfReaderSim& reader, const st::MqttSubscriber& sub,
                         const std::string& topics, const CliProcess& cli) {
    ASSERT_TRUE(uhf_test::eventually([&] { return !sub.on(topics + "/reads").empty(); }, 10s));
    ASSERT_TRUE(reader.unplug());
    ASSERT_TRUE(uhf_test::eventually(
        [&] { return statuses(sub, topics + "/status").back() == "lost"; }, 20s))
        << cli.err();
    ASSERT_TRUE(reader.plug_in());
}

// Stops the broker; returns once the run said that it lost it and went on for
// 8 more cycles without it.
void take_broker_away(uhf_test::MosquittoBroker& broker, const CliProcess& cli) {
    broker.stop();
    ASSERT_TRUE(
        uhf_test::eventually([&] { return cli.err().find("lost") != std::string::npos; }, 10s))
        << cli.err();
    const std::size_t before = lines_of(cli.out()).size();
    ASSERT_TRUE(
        uhf_test::eventually([&] { return lines_of(cli.out()).size() >= before + 8; }, 10s));
}

TEST_F(InventoryPublish, EveryRecordIsOneMessageBetweenOnlineAndOffline) {
    start_reader();
    start_broker();
    auto sub = subscribe();
    CliProcess cli(root_, {"inventory", "--repeat", "3", "--format", "jsonl", "--publish",
                           broker_->url("site")});
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    const auto lines = lines_of(cli.out());
    ASSERT_EQ(lines.size(), 12u);
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("site/SSIM00001/reads").size() >= 12; }));
    // The message is the jsonl line, without its line end.
    EXPECT_EQ(payloads(sub->on("site/SSIM00001/reads")),
              std::set<std::string>(lines.begin(), lines.end()));
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("site/SSIM00001/status").size() >= 2; }));
    EXPECT_EQ(statuses(*sub, "site/SSIM00001/status"),
              (std::vector<std::string>{"online", "offline"}));
    EXPECT_EQ(cli.err(), "");
}

TEST_F(InventoryPublish, TheLastWillShowsAKilledInventoryAsOffline) {
    start_reader();
    start_broker();
    auto sub = subscribe();
    CliProcess cli(root_, {"inventory", "--repeat", "100000", "--interval", "100", "--publish",
                           broker_->url("site")});
    ASSERT_TRUE(
        uhf_test::eventually([&] { return !sub->on("site/SSIM00001/reads").empty(); }, 10s));
    EXPECT_EQ(statuses(*sub, "site/SSIM00001/status"), std::vector<std::string>{"online"});
    EXPECT_EQ(cli.kill(SIGKILL), 128 + SIGKILL);
    ASSERT_TRUE(
        uhf_test::eventually([&] { return sub->on("site/SSIM00001/status").size() >= 2; }, 10s));
    EXPECT_EQ(statuses(*sub, "site/SSIM00001/status").back(), "offline");
    // Retained: whoever looks later sees it too.
    auto late = subscribe();
    ASSERT_TRUE(uhf_test::eventually([&] { return !late->on("site/SSIM00001/status").empty(); }));
    EXPECT_EQ(late->on("site/SSIM00001/status").front().payload, "offline");
    EXPECT_TRUE(late->on("site/SSIM00001/status").front().retained);
}

TEST_F(InventoryPublish, RecordsWaitWhileTheBrokerRestartsAndAllArrive) {
    start_reader();
    auto& broker = start_keeping_broker();
    auto sub = subscribe("collector");
    CliProcess cli(root_, {"inventory", "--repeat", "20", "--interval", "100", "--format", "jsonl",
                           "--publish", broker.url("site")});
    ASSERT_TRUE(
        uhf_test::eventually([&] { return !sub->on("site/SSIM00001/reads").empty(); }, 10s));
    ASSERT_NO_FATAL_FAILURE(take_broker_away(broker, cli));
    std::string error;
    ASSERT_TRUE(broker.start(&error)) << error;
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    EXPECT_NE(cli.err().find("is back"), std::string::npos) << cli.err();

    const auto lines = lines_of(cli.out());
    ASSERT_EQ(lines.size(), 80u);
    const std::set<std::string> want(lines.begin(), lines.end());
    // QoS 1 is at least once: a message in flight at the stop may come twice.
    ASSERT_TRUE(uhf_test::eventually(
        [&] { return payloads(sub->on("site/SSIM00001/reads")).size() >= want.size(); }, 15s))
        << payloads(sub->on("site/SSIM00001/reads")).size() << " of " << want.size();
    EXPECT_EQ(payloads(sub->on("site/SSIM00001/reads")), want);
}

TEST_F(InventoryPublish, WhatAFullQueueDroppedIsCountedAndFailsTheRun) {
    start_reader();
    auto& broker = start_broker();
    auto sub = subscribe();
    CliProcess cli(root_, {"inventory", "--repeat", "15", "--interval", "100", "--publish",
                           broker.url("site"), "--mqtt-queue", "6"});
    ASSERT_TRUE(
        uhf_test::eventually([&] { return !sub->on("site/SSIM00001/reads").empty(); }, 10s));
    broker.stop();
    ASSERT_TRUE(uhf_test::eventually(
        [&] {
            return cli.err().find(
                       "MQTT queue full (6 records wait for the broker, which is away)") !=
                   std::string::npos;
        },
        10s))
        << cli.err();
    std::string error;
    ASSERT_TRUE(broker.start(&error)) << error;
    EXPECT_EQ(cli.wait(), 4) << cli.err();
    EXPECT_NE(cli.err().find(" records were dropped: the MQTT queue of 6 was full"),
              std::string::npos)
        << cli.err();
}

// The queue is for a broker that is away: one that is up takes every record
// of a cycle, however many more they are than the queue holds.
TEST_F(InventoryPublish, AQueueSmallerThanACycleDropsNothingWhileTheBrokerIsUp) {
    start_reader();
    start_broker();
    auto sub = subscribe();
    CliProcess cli(root_, {"inventory", "--repeat", "10", "--format", "jsonl", "--publish",
                           broker_->url("site"), "--mqtt-queue", "1"});
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    EXPECT_EQ(cli.err(), "");
    const auto lines = lines_of(cli.out());
    ASSERT_EQ(lines.size(), 40u);
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("site/SSIM00001/reads").size() >= 40; }));
    EXPECT_EQ(payloads(sub->on("site/SSIM00001/reads")),
              std::set<std::string>(lines.begin(), lines.end()));
}

// Ctrl+C, SIGTERM or SIGHUP with records waiting for an absent broker: the
// reading stops, the broker gets the end's wait to take them, and the last
// line says what it did not take; a second signal skips the wait.
TEST_F(InventoryPublish, ASignalGivesTheBrokerTheEndsWaitAndSaysWhatWasLost) {
    start_reader();
    auto& broker = start_keeping_broker();
    auto sub = subscribe("collector");
    const struct {
        const char* tag;
        int signal;
        bool broker_returns;
    } cases[] = {{"term", SIGTERM, true}, {"int-int", SIGINT, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        std::string error;
        if (!broker.running()) {
            ASSERT_TRUE(broker.start(&error)) << error;
        }
        CliProcess cli(root_,
                       {"inventory", "--repeat", "100000", "--interval", "100", "--format", "jsonl",
                        "--publish", broker.url("site")},
                       {}, c.tag);
        ASSERT_TRUE(uhf_test::eventually([&] { return lines_of(cli.out()).size() >= 4; }, 10s));
        ASSERT_NO_FATAL_FAILURE(take_broker_away(broker, cli));
        ::kill(cli.pid(), c.signal);
        ASSERT_TRUE(uhf_test::eventually(
            [&] { return cli.err().find("(interrupt again to skip)") != std::string::npos; }, 10s))
            << cli.err();
        if (c.broker_returns)
            ASSERT_TRUE(broker.start(&error)) << error;
        else
            ::kill(cli.pid(), c.signal);
        EXPECT_EQ(cli.wait(), 130) << cli.err();
        const auto err = lines_of(cli.err());
        ASSERT_FALSE(err.empty());
        const auto lines = lines_of(cli.out());
        if (c.broker_returns) {
            EXPECT_EQ(err.back(),
                      "tagwright-cli: interrupted: every queued record reached the MQTT "
                      "broker.");
            ASSERT_TRUE(uhf_test::eventually(
                [&] { return payloads(sub->on("site/SSIM00001/reads")).size() >= lines.size(); },
                15s));
            EXPECT_EQ(payloads(sub->on("site/SSIM00001/reads")),
                      std::set<std::string>(lines.begin(), lines.end()));
        } else {
            EXPECT_NE(err.back().find("tagwright-cli: interrupted: "), std::string::npos);
            EXPECT_NE(err.back().find(" records were not delivered to the MQTT broker."),
                      std::string::npos)
                << err.back();
            EXPECT_EQ(err.back().find("interrupted: 0 "), std::string::npos) << err.back();
        }
    }
}

// A site after a power cut: the reader is up before its broker.
TEST_F(InventoryPublish, ABrokerNotUpYetGetsTheRecordsOnceItIs) {
    start_reader();
    auto& broker = start_keeping_broker();
    auto sub = subscribe("collector");
    broker.stop();
    CliProcess cli(root_, {"inventory", "--repeat", "20", "--interval", "100", "--format", "jsonl",
                           "--publish", broker.url("site")});
    ASSERT_TRUE(uhf_test::eventually(
        [&] {
            return cli.err().find("is not reachable yet (Connection refused)") != std::string::npos;
        },
        10s))
        << cli.err();
    ASSERT_TRUE(uhf_test::eventually([&] { return lines_of(cli.out()).size() >= 8; }, 10s));
    std::string error;
    ASSERT_TRUE(broker.start(&error)) << error;
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    EXPECT_NE(cli.err().find("is reachable now"), std::string::npos) << cli.err();
    const auto lines = lines_of(cli.out());
    ASSERT_EQ(lines.size(), 80u);
    ASSERT_TRUE(uhf_test::eventually(
        [&] { return payloads(sub->on("site/SSIM00001/reads")).size() >= 80; }, 15s));
    EXPECT_EQ(payloads(sub->on("site/SSIM00001/reads")),
              std::set<std::string>(lines.begin(), lines.end()));
}

// While --reconnect waits for the reader the retained status says "lost".
TEST_F(InventoryPublish, TheStatusIsLostWhileTheReaderIsAway) {
    auto& reader = start_reader();
    start_broker();
    auto sub = subscribe();
    CliProcess cli(root_, {"inventory", "--repeat", "8", "--interval", "200", "--reconnect",
                           "--publish", broker_->url("site")});
    ASSERT_NO_FATAL_FAILURE(lose_and_bring_back(reader, *sub, "site/SSIM00001", cli));
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("site/SSIM00001/status").size() >= 4; }));
    EXPECT_EQ(statuses(*sub, "site/SSIM00001/status"),
              (std::vector<std::string>{"online", "lost", "online", "offline"}));
}

// Several readers in one run: each under its own topics, its status its own.
TEST_F(InventoryPublish, EachReaderPublishesUnderItsOwnTopicsAndStatus) {
    start_reader();  // COM30
    auto& second = start_second_reader();
    start_broker();
    auto sub = subscribe();
    CliProcess cli(
        root_, {"inventory", "--port", "COM30", "--port", "COM31", "--repeat", "8", "--interval",
                "200", "--reconnect", "--format", "jsonl", "--publish", broker_->url("site")});
    ASSERT_NO_FATAL_FAILURE(lose_and_bring_back(second, *sub, "site/SSIM00002", cli));
    // The cycle reader 2 lost fails the run, after everything went out.
    ASSERT_EQ(cli.wait(), 4) << cli.err();
    std::set<std::string> first_lines, second_lines;
    for (const std::string& line : lines_of(cli.out()))
        (line.find("\"reader_id\":\"SSIM00002\"") != std::string::npos ? second_lines : first_lines)
            .insert(line);
    EXPECT_EQ(first_lines.size(), 8u * 4u);
    EXPECT_EQ(second_lines.size(), 7u * 4u);
    ASSERT_TRUE(uhf_test::eventually([&] {
        return sub->on("site/SSIM00001/reads").size() >= 32 &&
               sub->on("site/SSIM00002/reads").size() >= 28 &&
               sub->on("site/SSIM00002/status").size() >= 4;
    }));
    EXPECT_EQ(payloads(sub->on("site/SSIM00001/reads")), first_lines);
    EXPECT_EQ(payloads(sub->on("site/SSIM00002/reads")), second_lines);
    EXPECT_EQ(statuses(*sub, "site/SSIM00001/status"),
              (std::vector<std::string>{"online", "offline"}));
    EXPECT_EQ(statuses(*sub, "site/SSIM00002/status"),
              (std::vector<std::string>{"online", "lost", "online", "offline"}));
}

// A signal to a run of several readers: every reader stops, every broker
// connection gets the end's wait, and the last line says what was taken.
TEST_F(InventoryPublish, ASignalEndsEveryReaderOfARunAfterTheBrokersTookTheRest) {
    start_reader();
    start_second_reader();
    start_broker();
    auto sub = subscribe();
    CliProcess cli(root_,
                   {"inventory", "--port", "COM30", "--port", "COM31", "--repeat", "100000",
                    "--interval", "100", "--format", "jsonl", "--publish", broker_->url("site")});
    ASSERT_TRUE(uhf_test::eventually(
        [&] {
            return !sub->on("site/SSIM00001/reads").empty() &&
                   !sub->on("site/SSIM00002/reads").empty();
        },
        10s));
    EXPECT_EQ(cli.kill(SIGTERM), 130);
    EXPECT_EQ(lines_of(cli.err()).back(),
              "tagwright-cli: interrupted: every queued record reached the MQTT broker.")
        << cli.err();
    std::size_t records = 0;
    for (const char* id : {"SSIM00001", "SSIM00002"}) {
        const std::string topic = std::string("site/") + id;
        ASSERT_TRUE(uhf_test::eventually([&] { return sub->on(topic + "/status").size() >= 2; }));
        EXPECT_EQ(statuses(*sub, topic + "/status").back(), "offline");
        records += sub->on(topic + "/reads").size();
    }
    // Every record printed reached the broker.
    EXPECT_EQ(records, lines_of(cli.out()).size());
}

TEST_F(InventoryPublish, ABrokerThatWantsAPasswordGetsItFromAFileOrTheEnvironment) {
    start_reader();
    uhf_test::MosquittoOptions users;
    users.users = {{"reader", "Pa55-word"}};
    start_broker(users);
    auto sub = subscribe({}, "reader", "Pa55-word");
    const std::string url = broker_->url("site", "reader");
    const std::string good = folders_.root() + "/good", bad = folders_.root() + "/bad";
    std::ofstream(good) << "Pa55-word\n";
    std::ofstream(bad) << "Wr0ng-word\n";

    CliProcess from_file(root_, {"inventory", "--publish", url, "--mqtt-password-file", good}, {},
                         "file");
    EXPECT_EQ(from_file.wait(), 0) << from_file.err();
    CliProcess from_env(root_, {"inventory", "--publish", url},
                        {"TAGWRIGHT_MQTT_PASSWORD=Pa55-word"}, "env");
    EXPECT_EQ(from_env.wait(), 0) << from_env.err();
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->on("site/SSIM00001/reads").size() >= 8; }));

    CliProcess wrong(root_, {"inventory", "--publish", url, "--mqtt-password-file", bad}, {},
                     "wrong");
    EXPECT_EQ(wrong.wait(), 4);
    EXPECT_NE(wrong.err().find("refused the connection: Connection Refused: not authorised"),
              std::string::npos)
        << wrong.err();
    CliProcess none(root_, {"inventory", "--publish", url}, {}, "none");
    EXPECT_EQ(none.wait(), 4);
    for (const CliProcess* p : {&from_file, &from_env, &wrong, &none}) {
        EXPECT_EQ(p->err().find("-word"), std::string::npos) << p->err();
        EXPECT_EQ(p->out().find("-word"), std::string::npos);
    }
}

// A password file others may read is used with a warning, as ssh warns of
// such a key; a NUL would cut the password short and is refused; the
// variable is for addresses with a user and is ignored, with a note, by one
// without.
TEST_F(InventoryPublish, PasswordFilesOpenToOthersWarnAndNulIsRefused) {
    start_reader();
    uhf_test::MosquittoOptions users;
    users.users = {{"reader", "Pa55-word"}};
    start_broker(users);
    const std::string url = broker_->url("site", "reader");
    const fs::path loose = root_ / "loose", tight = root_ / "tight", nul = root_ / "nul";
    std::ofstream(loose) << "Pa55-word\n";
    std::ofstream(tight) << "Pa55-word\n";
    std::ofstream(nul, std::ios::binary) << std::string("Pa55\0-word\n", 11);
    fs::permissions(loose, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::permissions(tight, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(root_ / "open-broker");
    auto open_broker = st::start_test_broker((root_ / "open-broker").string());

    const struct {
        const char* tag;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int code;
        const char* said;  // nullptr: nothing on standard error
    } cases[] = {
        {"loose",
         {"--publish", url, "--mqtt-password-file", loose.string()},
         {},
         0,
         "tagwright-cli: warning: the password file "},
        {"tight", {"--publish", url, "--mqtt-password-file", tight.string()}, {}, 0, nullptr},
        {"nul",
         {"--publish", url, "--mqtt-password-file", nul.string()},
         {},
         1,
         "holds a NUL byte, which a password cannot hold."},
        {"no-user",
         {"--publish", open_broker->url("site")},
         {"TAGWRIGHT_MQTT_PASSWORD=Pa55-word"},
         0,
         "TAGWRIGHT_MQTT_PASSWORD is ignored: the --publish address names no user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<std::string> args = {"inventory"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliProcess cli(root_, args, c.env, c.tag);
        EXPECT_EQ(cli.wait(), c.code) << cli.err();
        if (c.said)
            EXPECT_NE(cli.err().find(c.said), std::string::npos) << cli.err();
        else
            EXPECT_EQ(cli.err(), "");
        EXPECT_EQ(cli.err().find("-word"), std::string::npos) << cli.err();
    }
    // The warning names the mode, as the fix needs it.
    EXPECT_NE(slurp(root_ / "loose.err").find("(mode 0640); chmod 600 it."), std::string::npos);
}

TEST_F(InventoryPublish, AReaderIdCannotChangeTheTopicStructure) {
    start_reader("dock/1+#");
    start_broker();
    auto sub = subscribe();
    CliProcess cli(root_, {"inventory", "--publish", broker_->url("site")});
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    ASSERT_TRUE(
        uhf_test::eventually([&] { return sub->on("site/Sdock%2F1%2B%23/reads").size() == 4; }));
    // The record itself keeps the ID as the reader sent it.
    EXPECT_NE(
        sub->on("site/Sdock%2F1%2B%23/reads").front().payload.find(R"("reader_id":"Sdock/1+#")"),
        std::string::npos);
    ASSERT_TRUE(uhf_test::eventually([&] { return sub->count() == 6; }));  // 4 reads, 2 statuses
}

TEST_F(InventoryPublish, MqttsTrustsTheCaFileItIsGiven) {
    start_reader();
    const std::string tls = folders_.root() + "/tls";
    fs::create_directories(tls);
    ASSERT_TRUE(uhf_test::make_test_certificates(tls));
    uhf_test::MosquittoOptions options;
    options.tls_certfile = tls + "/server.pem";
    options.tls_keyfile = tls + "/server.key";
    start_broker(options);
    const std::string url = broker_->url("site");
    ASSERT_EQ(url.rfind("mqtts://", 0), 0u);

    CliProcess trusted(root_, {"inventory", "--publish", url, "--mqtt-cafile", tls + "/ca.pem"}, {},
                       "trusted");
    EXPECT_EQ(trusted.wait(), 0) << trusted.err();
    CliProcess stranger(root_, {"inventory", "--publish", url}, {}, "stranger");
    EXPECT_EQ(stranger.wait(), 4);
    EXPECT_NE(stranger.err().find("certificate verify failed"), std::string::npos)
        << stranger.err();
}

// Refused passwords and TLS that does not verify are above; a host name that
// does not resolve is a mistake too, not a broker to wait for, and a broker
// that was not up at the start and then refuses the password ends the run.
TEST_F(InventoryPublish, SetUpMistakesEndTheRunWithTheReason) {
    start_reader();
    uhf_test::MosquittoOptions users;
    users.users = {{"reader", "Pa55-word"}};
    auto& broker = start_broker(users);
    broker.stop();
    const fs::path bad = root_ / "bad";
    std::ofstream(bad) << "Wr0ng-word\n";
    fs::permissions(bad, fs::perms::owner_read | fs::perms::owner_write);
    CliProcess late(root_,
                    {"inventory", "--repeat", "100000", "--interval", "100", "--publish",
                     broker.url("site", "reader"), "--mqtt-password-file", bad.string()},
                    {}, "late");
    ASSERT_TRUE(uhf_test::eventually(
        [&] { return late.err().find("not reachable yet") != std::string::npos; }, 10s));
    std::string error;
    ASSERT_TRUE(broker.start(&error)) << error;
    EXPECT_EQ(late.wait(), 4);
    EXPECT_NE(late.err().find("refused the connection: Connection Refused: not authorised"),
              std::string::npos)
        << late.err();
    EXPECT_EQ(late.err().find("-word"), std::string::npos) << late.err();

    CliProcess cli(
        root_, {"inventory", "--format", "csv", "--publish", "mqtt://no-such-host.invalid/site"});
    EXPECT_EQ(cli.wait(), 4);
    EXPECT_NE(
        cli.err().find("cannot reach the MQTT broker no-such-host.invalid:1883: the host name "
                       "is not known"),
        std::string::npos)
        << cli.err();
    EXPECT_EQ(cli.out(), "");  // no header of records that never come
}

}  // namespace
