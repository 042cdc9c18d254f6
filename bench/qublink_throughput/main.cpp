// Streams bytes through a simulated bridge whose echo device returns every
// byte, with 64-byte reports and one input report per millisecond (a
// full-speed interrupt endpoint): 63 payload bytes per millisecond is the
// limit of the link. The consumer reads with ReadData as fast as it can.
//
// A negative control runs first: a consumer that stalls longer than the
// receive ring holds must show loss, so that "lost=0" of the main run means
// the loss accounting works. Then an unpaced run (the bridge sends input
// reports as fast as the host takes them) shows how much faster than the
// line the reader can go and whether it loses anything at that rate; the
// paced run at the line's own rate comes last.
//
// Usage: bench_qublink_throughput [--bytes N]   (default 4 MiB)
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/private_device_folders.h"
#include "platform/system.h"
#include "qub_bridge/qub_bridge.h"
#include "qublink/qublink.h"
#include "qublink/qublink_diagnostics.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kLimitBytesPerSecond = 63000;  // 63 payload bytes per 1 ms report

uint8_t pattern_byte(size_t i) {
    return static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
}

struct Run {
    size_t total = 0;
    size_t sent = 0;
    size_t received = 0;           // bytes that came back at all
    size_t received_in_order = 0;  // bytes that matched the stream position
    uint64_t overwritten = 0;
    uint64_t dropped_reports = 0;  // reports the bridge dropped for a host that fell behind
    double seconds = 0;
    size_t timed_bytes = 0;

    double bytes_per_second() const {
        return seconds > 0 ? static_cast<double>(timed_bytes) / seconds : 0;
    }
    // Every byte that did not come back in its place in the stream.
    size_t lost() const { return total - std::min(total, received_in_order); }
    // Bytes that never came back. One lost report shifts every later byte
    // out of place, so where reports may be lost this is the measure.
    size_t missing() const { return total - std::min(total, received); }
};

QubDevice connect_to(const qub_bridge::QubBridge& bridge, int instance) {
    QubDevice record{bridge.config().vendor_id, bridge.config().product_id, 1000, 5000, 0, 0, 0, 0};
    uint32_t rc = ConnectQub(&record, instance);
    if (rc != QUB_OK) {
        std::fprintf(stderr, "ConnectQub failed: 0x%08X\n", rc);
        std::exit(2);
    }
    return record;
}

uint64_t overwritten_of(QubDevice& record) {
    QubTransferCounters c{};
    QubGetTransferCounters(&record, &c);
    return c.OverwrittenBytes;
}

// Echo stream: a writer thread sends the pattern, this thread reads it back.
// The bridge sends one input report per interval_ms, or unpaced for 0.
Run stream(size_t total, int interval_ms) {
    qub_bridge::BridgeConfig config;
    config.name = "bench-echo-" + std::to_string(interval_ms);
    config.input_interval_ms = interval_ms;
    auto bridge = qub_bridge::QubBridge::create(config, std::make_unique<qub_bridge::EchoDevice>());
    if (!bridge) std::exit(2);
    QubDevice record = connect_to(*bridge, 1);

    std::vector<uint8_t> data(total);
    for (size_t i = 0; i < total; ++i) data[i] = pattern_byte(i);
    std::atomic<size_t> sent{0};
    std::thread writer([&] {
        const size_t block = 63 * 64;
        for (size_t done = 0; done < total;) {
            int n = 0;
            uint32_t rc = WriteData(&record, data.data() + done,
                                    static_cast<int>(std::min(block, total - done)), &n);
            done += static_cast<size_t>(n);
            sent.store(done);
            if (rc != QUB_OK) {
                std::fprintf(stderr, "WriteData failed: 0x%08X\n", rc);
                return;
            }
        }
    });

    Run run;
    run.total = total;
    std::vector<uint8_t> buffer(4096);
    size_t position = 0;
    Clock::time_point first{}, last{};
    size_t first_count = 0;
    int idle_timeouts = 0;
    while (position < total && idle_timeouts < 3) {
        int got = 0;
        uint32_t rc = ReadData(&record, buffer.data(),
                               static_cast<int>(std::min(buffer.size(), total - position)), &got);
        if (got > 0) {
            if (first_count == 0) {
                first = Clock::now();
                first_count = static_cast<size_t>(got);
            }
            last = Clock::now();
            for (int i = 0; i < got; ++i)
                if (buffer[static_cast<size_t>(i)] ==
                    pattern_byte(position + static_cast<size_t>(i)))
                    ++run.received_in_order;
            position += static_cast<size_t>(got);
            idle_timeouts = 0;
        } else if (rc != QUB_OK) {
            ++idle_timeouts;
        }
    }
    writer.join();
    run.sent = sent.load();
    run.received = position;
    run.overwritten = overwritten_of(record);
    run.dropped_reports = bridge->stats().dropped_input_reports;
    // The rate counts the bytes after the first read over the time after it.
    run.seconds = std::chrono::duration<double>(last - first).count();
    run.timed_bytes = position - first_count;
    DisconnectQub(&record);
    return run;
}

// Negative control: input arrives while the consumer sleeps past what the
// ring can hold.
Run stalled_consumer(size_t total, int stall_ms) {
    qub_bridge::BridgeConfig config;
    config.name = "bench-control";
    auto bridge =
        qub_bridge::QubBridge::create(config, std::make_unique<qub_bridge::SilentDevice>());
    if (!bridge) std::exit(2);
    QubDevice record = connect_to(*bridge, 1);
    record.ReadTimeout = 300;
    std::vector<uint8_t> data(total);
    for (size_t i = 0; i < total; ++i) data[i] = pattern_byte(i);
    bridge->send(data.data(), data.size());
    platform::sleep_ms(static_cast<uint32_t>(stall_ms));

    Run run;
    run.total = total;
    run.sent = total;
    std::vector<uint8_t> received;
    for (;;) {
        std::vector<uint8_t> buffer(total);
        int got = 0;
        ReadData(&record, buffer.data(), static_cast<int>(buffer.size()), &got);
        if (got <= 0) break;
        received.insert(received.end(), buffer.begin(), buffer.begin() + got);
    }
    // What survives is the end of the stream.
    size_t offset = total - std::min(total, received.size());
    for (size_t i = 0; i < received.size() && offset + i < total; ++i)
        if (received[i] == pattern_byte(offset + i)) ++run.received_in_order;
    run.overwritten = overwritten_of(record);
    DisconnectQub(&record);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    size_t total = 4u << 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bytes") == 0 && i + 1 < argc)
            total = std::strtoul(argv[++i], nullptr, 0);
    }
    // Our own simulated bridges only, out of every other program's device list.
    platform::PrivateDeviceFolders folders("qublink-bench");
    if (!folders.ok()) return 2;

    const size_t control_bytes = 20000;  // ~320 ms of input
    const int stall_ms = 600;            // the ring holds ~130 ms of input
    Run control = stalled_consumer(control_bytes, stall_ms);
    size_t control_lost = control.sent - control.received_in_order;
    bool detected = control.overwritten > 0 && control.overwritten == control_lost;
    std::printf(
        "negative control: sent=%zu received=%zu overwritten=%llu stall_ms=%d detected=%s\n",
        control.sent, control.received_in_order,
        static_cast<unsigned long long>(control.overwritten), stall_ms, detected ? "yes" : "NO");

    Run unpaced = stream(total, 0);
    std::printf(
        "unpaced: input_interval_ms=0 bytes=%zu bytes_per_s=%.0f ratio=%.3f lost=%zu "
        "ring_overwritten=%llu dropped_reports=%llu\n",
        total, unpaced.bytes_per_second(),
        unpaced.bytes_per_second() / static_cast<double>(kLimitBytesPerSecond), unpaced.missing(),
        static_cast<unsigned long long>(unpaced.overwritten),
        static_cast<unsigned long long>(unpaced.dropped_reports));

    Run paced = stream(total, 1);
    double rate = paced.bytes_per_second();
    std::printf(
        "stream: bytes=%zu sent=%zu received=%zu ring_overwritten=%llu dropped_reports=%llu "
        "seconds=%.3f ratio=%.3f\n",
        total, paced.sent, paced.received_in_order,
        static_cast<unsigned long long>(paced.overwritten),
        static_cast<unsigned long long>(paced.dropped_reports), paced.seconds,
        rate / static_cast<double>(kLimitBytesPerSecond));
    std::printf("throughput bytes_per_s=%.0f limit=%zu lost=%zu\n", rate, kLimitBytesPerSecond,
                paced.lost());

    // The unpaced run measures headroom; only the paced run must be lossless.
    return detected && paced.lost() == 0 ? 0 : 1;
}
