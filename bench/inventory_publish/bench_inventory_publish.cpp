// 100,000 inventory records through the JSON formatting and the MQTT
// publisher (QoS 1) to a local Mosquitto broker, against `mosquitto_pub -l
// -q 1` publishing the same lines to the same broker in the same run; a
// subscriber counts what arrives of each. Rates are records a second from
// the first publish until the subscriber has them all. Rounds alternate
// between the two; the medians are printed:
//   inventory publish records=N ours_per_s=... baseline_per_s=... ratio=... lost=...
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mqtt_subscriber.h"
#include "platform/private_device_folders.h"
#include "tagwright/session/inventory_record.h"
#include "tagwright/session/mqtt_publisher.h"
#include "tagwright/session/record_format.h"
#include "uhf_test/mosquitto_broker.h"

extern char** environ;

namespace {

namespace s = tagwright::session;
namespace st = tagwright::session::testing;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;

std::vector<s::InventoryRecord> make_records(std::size_t n) {
    std::vector<s::InventoryRecord> records;
    records.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char epc[32];
        std::snprintf(epc, sizeof epc, "E2000017221100661234%04zX", i % 200);
        records.push_back({"2026-12-31T12:00:00.123Z", i / 200 + 1, "COM7", "SSIM00001",
                           std::string("U3000") + epc, "3000", epc, i / 200 + 1});
    }
    return records;
}

// Waits until `sub` holds `want` messages, or nothing more came for 10 s.
std::size_t wait_for(const st::MqttSubscriber& sub, std::size_t want) {
    std::size_t last = 0;
    auto progress = Clock::now();
    for (;;) {
        const std::size_t n = sub.count();
        if (n >= want) return n;
        if (n != last) {
            last = n;
            progress = Clock::now();
        } else if (Clock::now() - progress > std::chrono::seconds(10)) {
            return n;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

std::size_t distinct(const st::MqttSubscriber& sub) {
    std::set<std::string> seen;
    for (const auto& m : sub.messages()) seen.insert(m.payload);
    return seen.size();
}

std::unique_ptr<st::MqttSubscriber> subscriber(uint16_t port, const std::string& topic) {
    st::MqttSubscriberOptions o;
    o.port = port;
    o.topics = {topic};
    auto sub = std::make_unique<st::MqttSubscriber>(o);
    std::string error;
    if (!sub->start(error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    return sub;
}

struct Run {
    double per_s = 0;
    std::size_t lost = 0;
};

Run run_ours(uint16_t port, const std::vector<s::InventoryRecord>& records, int round) {
    const std::string topic = "bench/ours" + std::to_string(round) + "/reads";
    auto sub = subscriber(port, topic);
    s::MqttPublisherOptions o;
    std::string error;
    o.target = *s::parse_mqtt_url("mqtt://127.0.0.1:" + std::to_string(port) + "/bench", error);
    o.status_topic = "bench/ours" + std::to_string(round) + "/status";
    // Far fewer than the run: a broker that is up is fed at its pace, never dropped on.
    o.queue_capacity = 1000;
    s::MqttPublisher publisher(o);
    if (!publisher.start(std::chrono::seconds(5), error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        std::exit(1);
    }
    const auto start = Clock::now();
    for (const s::InventoryRecord& r : records) publisher.publish(topic, s::json_object(r));
    const std::size_t got = wait_for(*sub, records.size());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const s::MqttTotals totals = publisher.finish(std::chrono::seconds(10));
    Run run;
    run.per_s = static_cast<double>(got) / seconds;
    run.lost = records.size() - std::min(records.size(), distinct(*sub));
    if (totals.dropped + totals.refused + totals.undelivered > 0)
        run.lost = std::max<std::size_t>(run.lost, 1);
    return run;
}

// mosquitto_pub ends a line-mode run when the broker acknowledges the
// message id of its last line; ids wrap after 65535, so a longer input ends
// early and loses lines. The lines go in runs of kBaselineChunk instead, one
// mosquitto_pub after the other, all timed.
constexpr std::size_t kBaselineChunk = 50000;

pid_t start_mosquitto_pub(uint16_t port, const std::string& topic, const std::string& lines_file) {
    std::vector<std::string> args = {"/usr/bin/mosquitto_pub",
                                     "-h",
                                     "127.0.0.1",
                                     "-p",
                                     std::to_string(port),
                                     "-t",
                                     topic,
                                     "-q",
                                     "1",
                                     "-l"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, lines_file.c_str(), O_RDONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "bench: cannot start mosquitto_pub (mosquitto-clients)\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

Run run_baseline(uint16_t port, const std::vector<std::string>& chunk_files, std::size_t n,
                 int round) {
    const std::string topic = "bench/base" + std::to_string(round) + "/reads";
    auto sub = subscriber(port, topic);
    const auto start = Clock::now();
    for (const std::string& file : chunk_files) {
        const pid_t pid = start_mosquitto_pub(port, topic, file);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    const std::size_t got = wait_for(*sub, n);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Run run;
    run.per_s = static_cast<double>(got) / seconds;
    run.lost = n - std::min(n, distinct(*sub));
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    platform::PrivateDeviceFolders folder("bench-inventory-publish");
    if (!folder.ok()) return 1;
    uhf_test::MosquittoOptions options;
    // Both publishers meet the same broker; a wide window to the subscriber
    // keeps the broker's delivery from being what is measured.
    options.extra_config = "max_inflight_messages 1000\n";
    uhf_test::MosquittoBroker broker(folder.root(), options);
    std::string error;
    if (!broker.start(&error)) {
        std::fprintf(stderr, "bench: %s\n", error.c_str());
        return 1;
    }
    const std::vector<s::InventoryRecord> records = make_records(n);
    std::vector<std::string> chunk_files;
    for (std::size_t first = 0; first < n; first += kBaselineChunk) {
        chunk_files.push_back(folder.root() + "/records" + std::to_string(chunk_files.size()) +
                              ".jsonl");
        std::ofstream lines(chunk_files.back(), std::ios::binary);
        const std::size_t last = std::min(n, first + kBaselineChunk);
        lines << s::format_records(
            s::RecordFormat::Jsonl,
            std::vector<s::InventoryRecord>(records.begin() + static_cast<std::ptrdiff_t>(first),
                                            records.begin() + static_cast<std::ptrdiff_t>(last)));
    }

    std::vector<double> ours, baseline;
    std::size_t lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Run a = round % 2 == 0 ? run_ours(broker.port(), records, round)
                                     : run_baseline(broker.port(), chunk_files, n, round);
        const Run b = round % 2 == 0 ? run_baseline(broker.port(), chunk_files, n, round)
                                     : run_ours(broker.port(), records, round);
        const Run& o = round % 2 == 0 ? a : b;
        const Run& m = round % 2 == 0 ? b : a;
        std::fprintf(stderr, "round %d: ours_per_s=%.0f baseline_per_s=%.0f lost=%zu/%zu\n", round,
                     o.per_s, m.per_s, o.lost, m.lost);
        ours.push_back(o.per_s);
        baseline.push_back(m.per_s);
        lost += o.lost + m.lost;
    }
    const double o = median(ours), m = median(baseline);
    std::printf(
        "inventory publish records=%zu ours_per_s=%.0f baseline_per_s=%.0f ratio=%.2f lost=%zu\n",
        n, o, m, o / m, lost);
    return 0;
}
