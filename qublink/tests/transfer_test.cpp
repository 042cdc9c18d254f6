// Bytes through the bridge: report packing, the reader thread, the ring,
// time-outs and clearing.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>

#include "bridge_fixture.h"
#include "platform/system.h"

using qub_bridge::BridgeConfig;
using qub_bridge::SilentDevice;
using namespace std::chrono_literals;

namespace {

std::vector<uint8_t> pattern(size_t n, size_t from = 0) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((from + i) % 251);
    return b;
}

std::vector<uint8_t> read_exactly(QubDevice& r, size_t n, uint32_t* result = nullptr) {
    std::vector<uint8_t> out(n);
    int got = -1;
    uint32_t rc = ReadData(&r, out.data(), static_cast<int>(n), &got);
    if (result) *result = rc;
    out.resize(static_cast<size_t>(std::max(got, 0)));
    return out;
}

// Holds every byte from the host until released, so the bridge stops
// taking output reports.
class StallingDevice : public qub_bridge::ByteStreamDevice {
  public:
    void attach(qub_bridge::ByteSink&) override {}
    void receive(const uint8_t*, size_t) override {
        std::unique_lock lock(mutex_);
        released_cv_.wait(lock, [this] { return released_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        released_cv_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_cv_;
    bool released_ = false;
};

}  // namespace

// Blocks longer than a report's payload go out as full reports and one
// shorter last report, and come back in order.
TEST_F(BridgeTest, BlocksAreSplitIntoReportsAndEchoedInOrder) {
    struct Case {
        size_t block;
        std::vector<uint8_t> counts;
    };
    const std::vector<Case> cases = {{1, {1}},
                                     {62, {62}},
                                     {63, {63}},
                                     {64, {63, 1}},
                                     {100, {63, 37}},
                                     {127, {63, 63, 1}},
                                     {300, {63, 63, 63, 63, 48}}};
    auto& bridge = add_bridge();
    QubDevice& r = connected(1, 2000, 2000);
    size_t reports_before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        auto block = pattern(c.block, c.block);
        int sent = -1;
        ASSERT_EQ(WriteData(&r, block.data(), static_cast<int>(block.size()), &sent), QUB_OK);
        EXPECT_EQ(sent, static_cast<int>(block.size()));
        uint32_t rc = 1;
        EXPECT_EQ(read_exactly(r, block.size(), &rc), block);
        EXPECT_EQ(rc, QUB_OK);
        auto counts = bridge.stats().output_payload_counts;
        std::vector<uint8_t> mine(counts.begin() + static_cast<long>(reports_before), counts.end());
        EXPECT_EQ(mine, c.counts);
        reports_before = counts.size();
    }
    int sent = -1;
    EXPECT_EQ(WriteData(&r, nullptr, 0, &sent), QUB_OK);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(bridge.stats().output_payload_counts.size(), reports_before);
}

TEST_F(BridgeTest, InputReportsWithoutAPayloadCountAddNothing) {
    auto& bridge = add_bridge({}, std::make_unique<SilentDevice>());
    QubDevice& r = connected(1, 150);
    for (uint8_t count : {0x00, 0x80, 0xC8, 0xFF})
        bridge.inject_input_report({count, 'b', 'a', 'd'});
    bridge.inject_input_report({3, 'o', 'k', '!', 'x'});
    EXPECT_EQ(read_exactly(r, 3), (std::vector<uint8_t>{'o', 'k', '!'}));
    uint32_t rc = 0;
    EXPECT_TRUE(read_exactly(r, 1, &rc).empty());
    EXPECT_EQ(rc, QUB_ERROR_READ_TIMEOUT);
    EXPECT_EQ(counters(r).InputReports, 5u);
    EXPECT_EQ(counters(r).StoredBytes, 3u);
}

// A report shorter than its count byte claims gives only the bytes that
// came, never the zeros behind them in the report buffer.
TEST_F(BridgeTest, ShortInputReportsGiveOnlyTheBytesThatCame) {
    auto& bridge = add_bridge({}, std::make_unique<SilentDevice>());
    QubDevice& r = connected(1, 150);
    bridge.inject_input_report({63});                // count alone
    bridge.inject_input_report({5, 'a', 'b'});       // two of five
    bridge.inject_input_report({2, 'c', 'd', 'e'});  // count below what came
    EXPECT_EQ(read_exactly(r, 4), (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
    uint32_t rc = 0;
    EXPECT_TRUE(read_exactly(r, 1, &rc).empty());
    EXPECT_EQ(rc, QUB_ERROR_READ_TIMEOUT);
    EXPECT_EQ(counters(r).InputReports, 3u);
    EXPECT_EQ(counters(r).StoredBytes, 4u);
}

TEST_F(BridgeTest, FullRingDropsTheOldestByte) {
    auto& bridge = add_bridge({}, std::make_unique<SilentDevice>());
    QubDevice& r = connected(1, 500);
    auto bytes = pattern(8192);
    bridge.send(bytes.data(), bytes.size());
    ASSERT_TRUE(hid_test::eventually([&] { return counters(r).StoredBytes == 8192; }));
    EXPECT_EQ(counters(r).OverwrittenBytes, 1u);
    EXPECT_EQ(read_exactly(r, 8191), pattern(8191, 1));
    uint32_t rc = 0;
    EXPECT_TRUE(read_exactly(r, 1, &rc).empty());
    EXPECT_EQ(rc, QUB_ERROR_READ_TIMEOUT);
}

// A short read keeps what came; the rest comes with the next call.
TEST_F(BridgeTest, ReadTimeoutReturnsThePartialCount) {
    auto& bridge = add_bridge({}, std::make_unique<SilentDevice>());
    QubDevice& r = connected(1, 0);
    r.ReadTimeout = 120;  // the record's current value counts
    auto bytes = pattern(10);
    bridge.send(bytes.data(), bytes.size());
    std::vector<uint8_t> buffer(20, 0xEE);
    int got = -1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadData(&r, buffer.data(), 20, &got), QUB_ERROR_READ_TIMEOUT);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(got, 10);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 10), bytes);
    EXPECT_GE(took, 120ms);
    EXPECT_LT(took, 5s);  // sanity only

    EXPECT_EQ(ReadData(&r, buffer.data(), 0, &got), QUB_OK);
    EXPECT_EQ(got, 0);
    auto more = pattern(5, 10);
    bridge.send(more.data(), more.size());
    EXPECT_EQ(read_exactly(r, 5), more);
}

TEST_F(BridgeTest, ReaderErrorIsReportedAfterTheTimeout) {
    auto& bridge = add_bridge();
    QubDevice& r = connected(1, 100);
    bridge.unplug();
    uint8_t buffer[4];
    int got = -1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadData(&r, buffer, 4, &got), platform::error::kGenFailure);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);  // waits out its time-out
    EXPECT_EQ(got, 0);
    int sent = -1;
    EXPECT_NE(WriteData(&r, buffer, 4, &sent), QUB_OK);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(ClearQubBuffer(&r), QUB_ERROR_FLUSH);
}

TEST_F(BridgeTest, ClearDiscardsWhatArrivedBefore) {
    add_bridge();
    QubDevice& r = connected(1, 1000);
    const uint8_t old_reply[] = {'o', 'l', 'd'};
    int sent = 0;
    ASSERT_EQ(WriteData(&r, old_reply, 3, &sent), QUB_OK);
    ASSERT_TRUE(hid_test::eventually([&] { return counters(r).StoredBytes == 3; }));
    EXPECT_EQ(ClearQubBuffer(&r), QUB_OK);
    const uint8_t new_reply[] = {'n', 'e', 'w'};
    ASSERT_EQ(WriteData(&r, new_reply, 3, &sent), QUB_OK);
    EXPECT_EQ(read_exactly(r, 3), (std::vector<uint8_t>{'n', 'e', 'w'}));

    QubDevice& none = record();
    EXPECT_EQ(ClearQubBuffer(&none), QUB_ERROR_FLUSH);
    none.Handle = 0x4242;
    EXPECT_EQ(ClearQubBuffer(&none), QUB_ERROR_FLUSH);
}

// Clearing while input streams in must neither hang nor leave the reader
// stopped: afterwards the stream continues.
TEST_F(BridgeTest, ClearWhileInputStreamsDoesNotDeadlock) {
    BridgeConfig fast;
    fast.input_interval_ms = 0;
    auto& bridge = add_bridge(fast, std::make_unique<SilentDevice>());
    QubDevice& r = connected(1, 1000);
    std::atomic<bool> streaming{true};
    std::thread source([&] {
        auto chunk = pattern(630);
        while (streaming.load()) {
            bridge.send(chunk.data(), chunk.size());
            platform::sleep_ms(1);
        }
    });
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ClearQubBuffer(&r), QUB_OK);
    streaming.store(false);
    source.join();
    const uint8_t marker[] = {9, 8, 7};
    ASSERT_TRUE(hid_test::eventually([&] { return bridge.stats().queued_to_host == 0; }));
    platform::sleep_ms(50);
    ASSERT_EQ(ClearQubBuffer(&r), QUB_OK);
    bridge.send(marker, sizeof marker);
    EXPECT_EQ(read_exactly(r, 3), (std::vector<uint8_t>{9, 8, 7}));
}

namespace {

// A stream of 16-bit big-endian word numbers: any run of a few bytes of it
// tells its own place in the stream, counted in bytes modulo kWordSpan.
constexpr uint32_t kWordSpan = 2u << 16;

uint32_t mod_span(uint64_t n) {
    return static_cast<uint32_t>(n % kWordSpan);
}

// How far `a` lies ahead of `b` in the stream (negative: behind).
int32_t ahead(uint32_t a, uint32_t b) {
    int32_t d = static_cast<int32_t>((a - b) % kWordSpan);
    return d >= static_cast<int32_t>(kWordSpan / 2) ? d - static_cast<int32_t>(kWordSpan) : d;
}

// The place of run[0] when the run is one unbroken piece of the stream.
std::optional<uint32_t> place_of(const std::vector<uint8_t>& run) {
    if (run.size() < 6) return std::nullopt;
    for (size_t offset = 0; offset < 2; ++offset) {
        const auto first = static_cast<uint32_t>(run[offset] << 8 | run[offset + 1]);
        const uint32_t start = mod_span(2ull * first + kWordSpan - offset);
        bool unbroken = true;
        for (size_t i = 0; i < run.size() && unbroken; ++i) {
            const uint32_t place = mod_span(start + i);
            const uint16_t word = static_cast<uint16_t>(place / 2);
            unbroken = run[i] == static_cast<uint8_t>(place % 2 ? word & 0xFF : word >> 8);
        }
        if (unbroken) return start;
    }
    return std::nullopt;
}

}  // namespace

// While bytes stream in, a clear drops every byte the host had received
// before the call, even unread ones, and keeps every byte after: what is
// read next is one unbroken piece of the stream that begins after the last
// byte received before the call and no later than the first byte sent
// after it returned.
TEST_F(BridgeTest, ClearDuringInflowDropsAllBeforeAndKeepsAllAfter) {
    auto& bridge = add_bridge({}, std::make_unique<SilentDevice>());
    QubDevice& r = connected(1, 5000);
    std::atomic<uint64_t> sent_bytes{0};
    std::atomic<bool> streaming{true};
    std::thread source([&] {
        uint16_t word = 0;
        std::vector<uint8_t> chunk;
        while (streaming.load()) {
            chunk.clear();
            for (int i = 0; i < 16; ++i, ++word) {
                chunk.push_back(static_cast<uint8_t>(word >> 8));
                chunk.push_back(static_cast<uint8_t>(word & 0xFF));
            }
            bridge.send(chunk.data(), chunk.size());
            sent_bytes.fetch_add(chunk.size());
            platform::sleep_ms(1);
        }
    });
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        uint32_t rc = 0;
        auto before = read_exactly(r, 64, &rc);
        ASSERT_EQ(rc, QUB_OK);
        auto place = place_of(before);
        ASSERT_TRUE(place) << "the stream broke before the clear";
        const uint32_t last_read = mod_span(*place + before.size() - 1);
        // 64 more bytes reach the ring, unread, before the clear.
        const uint64_t stored = counters(r).StoredBytes;
        ASSERT_TRUE(hid_test::eventually([&] { return counters(r).StoredBytes >= stored + 64; }));
        ASSERT_EQ(ClearQubBuffer(&r), QUB_OK);
        const uint32_t sent_after = mod_span(sent_bytes.load());

        auto after = read_exactly(r, 64, &rc);
        ASSERT_EQ(rc, QUB_OK);
        place = place_of(after);
        ASSERT_TRUE(place) << "bytes after the clear were lost";
        EXPECT_GT(ahead(*place, last_read), 64) << "bytes received before the clear survived it";
        EXPECT_LE(ahead(*place, sent_after), 0) << "bytes sent after the clear were lost";
    }
    streaming.store(false);
    source.join();
    EXPECT_EQ(bridge.stats().dropped_input_reports, 0u);
    EXPECT_EQ(counters(r).OverwrittenBytes, 0u);
}

// WriteData waits for a report no longer than what is left of WriteTimeout.
TEST_F(BridgeTest, StalledBridgeEndsTheWriteWithWriteTimeout) {
    auto stalling = std::make_unique<StallingDevice>();
    StallingDevice* device = stalling.get();
    add_bridge({}, std::move(stalling));
    QubDevice& r = connected(1, 500, 300);
    std::vector<uint8_t> block(4 << 20, 0x55);
    int sent = -1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WriteData(&r, block.data(), static_cast<int>(block.size()), &sent),
              QUB_ERROR_WRITE_TIMEOUT);
    auto took = std::chrono::steady_clock::now() - start;
    device->release();
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<int>(block.size()));
    EXPECT_EQ(sent % 63, 0);
    EXPECT_LT(took, 10s);  // sanity: bounded, not hanging
}

// A call that runs on another thread when the session ends.
class CallInFlight {
  public:
    explicit CallInFlight(std::function<uint32_t(int*)> call)
        : thread_([this, call] {
              int count = -1;
              uint32_t rc = call(&count);
              count_.store(count);
              result_.store(rc);
              done_.store(true);
          }) {}
    ~CallInFlight() { thread_.join(); }
    bool ends() {
        return hid_test::eventually([this] { return done_.load(); });
    }
    bool done() const { return done_.load(); }
    uint32_t result() const { return result_.load(); }
    int count() const { return count_.load(); }

  private:
    std::atomic<bool> done_{false};
    std::atomic<uint32_t> result_{0};
    std::atomic<int> count_{-1};
    std::thread thread_;
};

// Ending the session abandons a write that waits for a stalled bridge: it
// fails at once, *sent counts every report that went, and none goes after.
TEST_F(BridgeTest, DisconnectAbandonsARunningWrite) {
    auto stalling = std::make_unique<StallingDevice>();
    StallingDevice* device = stalling.get();
    auto& bridge = add_bridge({}, std::move(stalling));
    QubDevice& r = connected(1, 500, 30000);
    std::vector<uint8_t> block(4 << 20, 0x55);
    {
        CallInFlight write([&](int* sent) {
            return WriteData(&r, block.data(), static_cast<int>(block.size()), sent);
        });
        ASSERT_TRUE(hid_test::eventually([&] { return bridge.stats().output_reports > 0; }));
        platform::sleep_ms(300);  // the socket fills and the write waits
        EXPECT_EQ(DisconnectQub(&r), QUB_OK);
        bool ended = write.ends();
        device->release();
        ASSERT_TRUE(ended) << "the write went on after the disconnect";
        EXPECT_EQ(write.result(), QUB_ERROR_NO_DEVICE);
        EXPECT_GT(write.count(), 0);
        EXPECT_LT(write.count(), static_cast<int>(block.size()));
        EXPECT_EQ(write.count() % 63, 0);
        EXPECT_TRUE(handles_become(bridge, 0));
        // The bridge takes what was queued before the disconnect, then nothing.
        const auto sent = static_cast<uint64_t>(write.count());
        EXPECT_TRUE(hid_test::eventually([&] { return bridge.stats().bytes_to_device == sent; }));
        platform::sleep_ms(100);
        EXPECT_EQ(bridge.stats().bytes_to_device, sent);
        EXPECT_EQ(bridge.stats().output_reports, sent / 63);
    }
}

// Ending the session ends a read that waits for bytes and closes the
// device at once, not when the read's time-out has run out.
TEST_F(BridgeTest, DisconnectEndsAWaitingReadAndClosesTheDevice) {
    auto& bridge = add_bridge({}, std::make_unique<SilentDevice>());
    QubDevice& r = connected(1, 20000);
    ASSERT_TRUE(handles_become(bridge, 1));
    std::vector<uint8_t> buffer(10);
    CallInFlight read([&](int* got) { return ReadData(&r, buffer.data(), 10, got); });
    platform::sleep_ms(200);
    EXPECT_EQ(DisconnectQub(&r), QUB_OK);
    EXPECT_EQ(r.Handle, 0u);
    EXPECT_TRUE(handles_become(bridge, 0));
    ASSERT_TRUE(read.ends());
    EXPECT_EQ(read.result(), QUB_ERROR_NO_DEVICE);
    EXPECT_EQ(read.count(), 0);
}

// Another opener of the bridge that never reads holds up neither this
// session's input nor the unplug.
TEST_F(BridgeTest, AnOpenerThatNeverReadsDoesNotStallTheStream) {
    auto& bridge = add_bridge();
    int stalled = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(stalled, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string socket_path = bridge.path().substr(std::strlen("vhid:"));
    std::strncpy(addr.sun_path, socket_path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::connect(stalled, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    QubDevice& r = connected(1, 2000, 2000);
    ASSERT_TRUE(handles_become(bridge, 2));
    // More reports than the stalled opener's socket and queue hold.
    auto bytes = pattern(63 * 1500);
    for (size_t done = 0; done < bytes.size(); done += 6300) {
        int sent = 0;
        ASSERT_EQ(WriteData(&r, bytes.data() + done, 6300, &sent), QUB_OK);
        EXPECT_EQ(read_exactly(r, 6300),
                  std::vector<uint8_t>(bytes.begin() + done, bytes.begin() + done + 6300));
    }
    EXPECT_GT(bridge.stats().dropped_input_reports, 0u);
    bridge.unplug();  // with the stalled opener still connected
    EXPECT_EQ(bridge.open_handles(), 0u);
    ::close(stalled);
}

// A writer thread and a reader thread on one session.
TEST_F(BridgeTest, ConcurrentWriterAndReaderKeepTheStream) {
    add_bridge();
    QubDevice& r = connected(1, 2000, 2000);
    const size_t total = 20000;
    auto bytes = pattern(total);
    std::atomic<uint32_t> write_result{0};
    std::thread writer([&] {
        for (size_t done = 0; done < total;) {
            size_t n = std::min<size_t>(1000, total - done);
            int sent = 0;
            uint32_t rc = WriteData(&r, bytes.data() + done, static_cast<int>(n), &sent);
            if (rc != QUB_OK) {
                write_result.store(rc);
                return;
            }
            done += static_cast<size_t>(sent);
            platform::sleep_ms(10);  // stay below the 63 bytes/ms the bridge returns
        }
    });
    std::vector<uint8_t> received;
    while (received.size() < total) {
        uint8_t buffer[512];
        int got = 0;
        uint32_t rc = ReadData(
            &r, buffer, static_cast<int>(std::min<size_t>(512, total - received.size())), &got);
        received.insert(received.end(), buffer, buffer + got);
        if (rc != QUB_OK) break;
    }
    writer.join();
    EXPECT_EQ(write_result.load(), 0u);
    EXPECT_EQ(received, bytes);
    EXPECT_EQ(counters(r).OverwrittenBytes, 0u);
}

TEST_F(BridgeTest, TransferCallsWithoutSession) {
    QubDevice& r = record();
    uint8_t b = 0;
    int n = -1;
    EXPECT_EQ(ReadData(&r, &b, 1, &n), QUB_ERROR_INVALID_HANDLE);
    EXPECT_EQ(n, 0);
    n = -1;
    EXPECT_EQ(WriteData(&r, &b, 1, &n), QUB_ERROR_INVALID_HANDLE);
    EXPECT_EQ(n, 0);
    r.Handle = QUB_INVALID_HANDLE;
    EXPECT_EQ(ReadData(&r, &b, 1, &n), QUB_ERROR_INVALID_HANDLE);
    r.Handle = 0x999;
    n = -1;
    EXPECT_EQ(ReadData(&r, &b, 1, &n), QUB_ERROR_NO_DEVICE);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(WriteData(&r, &b, 1, &n), QUB_ERROR_NO_DEVICE);
    r.Handle = 0;
}

// One bridge that stops taking reports holds up nothing but its own
// write: ClearQubBuffer on it, the unplug sweep of DisconnectQub and the
// transfers to another bridge go on while that write still waits.
TEST_F(BridgeTest, StalledBridgeHoldsUpOnlyItsOwnWrite) {
    BridgeConfig stalled_config;
    stalled_config.name = "bridge1";
    BridgeConfig live_config;
    live_config.name = "bridge2";
    auto stalling = std::make_unique<StallingDevice>();
    StallingDevice* device = stalling.get();
    auto& stalled = add_bridge(stalled_config, std::move(stalling));
    add_bridge(live_config);
    QubDevice& a = connected(1, 500, 20000);
    QubDevice& b = connected(2, 2000, 2000);
    std::vector<uint8_t> block(1 << 20, 0x55);
    CallInFlight write([&](int* sent) {
        return WriteData(&a, block.data(), static_cast<int>(block.size()), sent);
    });
    ASSERT_TRUE(hid_test::eventually([&] { return stalled.stats().output_reports > 0; }));
    platform::sleep_ms(300);  // the socket fills and the write waits

    auto data = pattern(200);
    int sent = -1;
    EXPECT_EQ(WriteData(&b, data.data(), static_cast<int>(data.size()), &sent), QUB_OK);
    EXPECT_EQ(read_exactly(b, data.size()), data);
    EXPECT_EQ(ClearQubBuffer(&a), QUB_OK);
    EXPECT_EQ(DisconnectQub(&b), QUB_OK);  // ends with the sweep, which asks the stalled bridge
    QubDevice& b2 = connected(2, 2000, 2000);
    EXPECT_EQ(WriteData(&b2, data.data(), static_cast<int>(data.size()), &sent), QUB_OK);
    EXPECT_EQ(read_exactly(b2, data.size()), data);
    const bool still_waiting = !write.done();

    EXPECT_EQ(DisconnectQub(&a), QUB_OK);
    ASSERT_TRUE(write.ends());
    device->release();
    EXPECT_TRUE(still_waiting) << "the other calls waited for the stalled write to give up";
    EXPECT_EQ(write.result(), QUB_ERROR_NO_DEVICE);
}
