// The virtual backend end to end: a VirtualDevice served in this process,
// reached through the public HID calls over its Unix socket.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "hid_test_support.h"
#include "platform/hid.h"
#include "platform/hid_virtual.h"
#include "platform/system.h"
#include "virtual_protocol.h"

using namespace platform::hid;
using namespace std::chrono_literals;

namespace {

class RecordingHandler : public VirtualDeviceHandler {
  public:
    void on_output_report(const uint8_t* report, size_t length) override {
        std::lock_guard lock(mutex);
        outputs.emplace_back(report, report + length);
    }
    bool on_set_feature(const uint8_t* report, size_t length) override {
        std::lock_guard lock(mutex);
        feature.assign(report, report + length);
        return accept_features;
    }
    bool on_get_feature(std::vector<uint8_t>& report) override {
        std::lock_guard lock(mutex);
        for (size_t i = 1; i < report.size() && i < feature.size(); ++i) report[i] = feature[i] + 1;
        return accept_features;
    }
    size_t output_count() {
        std::lock_guard lock(mutex);
        return outputs.size();
    }

    std::mutex mutex;
    std::vector<std::vector<uint8_t>> outputs;
    std::vector<uint8_t> feature;
    bool accept_features = true;
};

VirtualDeviceConfig config(const std::string& name, uint16_t usage = 0x0001) {
    VirtualDeviceConfig c;
    c.name = name;
    c.vendor_id = 0x1234;
    c.product_id = 0x5678;
    c.usage_page = 0x000C;
    c.usage = usage;
    c.input_report_length = 8;
    c.output_report_length = 8;
    c.feature_report_length = 4;
    return c;
}

std::vector<DeviceInfo> virtual_devices() {
    std::vector<DeviceInfo> all;
    EXPECT_TRUE(enumerate(all));
    std::vector<DeviceInfo> out;
    for (auto& d : all)
        if (d.path.rfind("vhid:", 0) == 0) out.push_back(d);
    return out;
}

class VirtualDeviceTest : public ::testing::Test {
  protected:
    hid_test::Watchdog watchdog{30s, "virtual device test"};
    hid_test::PrivateRuntimeDir runtime;
    RecordingHandler handler;
};

}  // namespace

TEST_F(VirtualDeviceTest, ListedInNameOrderAfterRealDevicesUntilUnplugged) {
    auto second = VirtualDevice::create(config("sim10", 0x0002), handler);
    auto first = VirtualDevice::create(config("sim2"), handler);
    ASSERT_TRUE(first && second);
    std::vector<DeviceInfo> all;
    ASSERT_TRUE(enumerate(all));
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2].path, first->path());
    EXPECT_EQ(all.back().path, second->path());
    EXPECT_EQ(all.back().vendor_id, 0x1234);
    EXPECT_EQ(all.back().product_id, 0x5678);
    EXPECT_EQ(all.back().usage_page, 0x000C);
    EXPECT_EQ(all.back().usage, 0x0002);

    first->unplug();
    auto left = virtual_devices();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].path, second->path());
}

TEST_F(VirtualDeviceTest, RegistrationsOfEndedOwnersAreNotListedAndNamesAreExclusive) {
    std::string dir = virtual_registration_dir();
    auto live = VirtualDevice::create(config("live"), handler);
    ASSERT_TRUE(live);
    EXPECT_FALSE(VirtualDevice::create(config("live"), handler));
    EXPECT_EQ(platform::last_error(), platform::error::kAccessDenied);
    // A registration left behind by a process that no longer runs.
    std::ofstream(dir + "/stale.hid") << "vendor=0x1234\nproduct=0x5678\npid=999999999\n";
    auto listed = virtual_devices();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, live->path());
    // Its name can be taken over.
    EXPECT_TRUE(VirtualDevice::create(config("stale"), handler));
}

TEST_F(VirtualDeviceTest, ReportsTravelBothWays) {
    auto device = VirtualDevice::create(config("bridge"), handler);
    ASSERT_TRUE(device);
    DevicePtr dev(open(device->path()));
    ASSERT_TRUE(dev);
    ASSERT_TRUE(hid_test::eventually([&] { return device->open_handles() == 1; }));

    Attributes attributes;
    Capabilities caps;
    ASSERT_TRUE(get_attributes(dev.get(), attributes));
    ASSERT_TRUE(get_capabilities(dev.get(), caps));
    EXPECT_EQ(attributes.vendor_id, 0x1234);
    EXPECT_EQ(caps.input_report_length, 8u);
    EXPECT_EQ(caps.feature_report_length, 4u);

    const uint8_t out[8] = {3, 'a', 'b', 'c', 0, 0, 0, 0};
    EXPECT_EQ(write_output_report(dev.get(), out, sizeof out, 100), 8);
    EXPECT_EQ(write_output_report(dev.get(), out, 7, 100), -1);  // not the report length
    EXPECT_EQ(platform::last_error(), platform::error::kInvalidParameter);
    ASSERT_TRUE(hid_test::eventually([&] { return handler.output_count() == 1; }));
    EXPECT_EQ(handler.outputs[0], std::vector<uint8_t>(out, out + 8));

    uint8_t in[8] = {};
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 0), 0);  // nothing queued
    const uint8_t report[8] = {2, 'x', 'y'};
    device->send_input_report(report, sizeof report);
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 2000), 8);
    EXPECT_EQ(in[0], 2);
    EXPECT_EQ(in[2], 'y');

    uint8_t feature[4] = {0x40, 0x55, 0x10, 0x20};
    EXPECT_TRUE(set_feature_report(dev.get(), feature, sizeof feature));
    uint8_t answer[4] = {0x40};
    EXPECT_EQ(get_feature_report(dev.get(), answer, sizeof answer), 4);
    EXPECT_EQ(answer[1], 0x56);
    EXPECT_EQ(answer[3], 0x21);
    handler.accept_features = false;
    EXPECT_FALSE(set_feature_report(dev.get(), feature, sizeof feature));
    EXPECT_EQ(get_feature_report(dev.get(), answer, sizeof answer), -1);

    dev.reset();
    EXPECT_TRUE(hid_test::eventually([&] { return device->open_handles() == 0; }));
}

TEST_F(VirtualDeviceTest, InputQueueKeepsTheNewestReportsAndFlushes) {
    auto device = VirtualDevice::create(config("bridge"), handler);
    ASSERT_TRUE(device);
    DevicePtr dev(open(device->path()));
    ASSERT_TRUE(dev);
    ASSERT_TRUE(hid_test::eventually([&] { return device->open_handles() == 1; }));

    uint32_t count = 0;
    ASSERT_TRUE(get_input_buffer_count(dev.get(), count));
    EXPECT_EQ(count, kDefaultInputBuffers);
    // Doubling ends in a refusal; the largest accepted value stays.
    uint32_t n = count;
    while (set_input_buffer_count(dev.get(), n * 2)) n *= 2;
    EXPECT_EQ(n, kMaxInputBuffers);
    EXPECT_FALSE(set_input_buffer_count(dev.get(), 1));
    ASSERT_TRUE(set_input_buffer_count(dev.get(), 2));

    // A feature round trip after the reports: its reply comes behind them
    // on the connection, so by then every report has reached the queue.
    auto sync = [&] {
        uint8_t feature[4] = {0x40};
        ASSERT_EQ(get_feature_report(dev.get(), feature, sizeof feature), 4);
    };
    for (uint8_t i = 1; i <= 4; ++i) {
        const uint8_t report[8] = {1, i};
        device->send_input_report(report, sizeof report);
    }
    sync();
    uint8_t in[8] = {};
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 0), 8);
    EXPECT_EQ(in[1], 3);
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 0), 8);
    EXPECT_EQ(in[1], 4);
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 0), 0);

    device->send_input_report(in, sizeof in);
    sync();
    EXPECT_TRUE(flush_input_queue(dev.get()));
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 20), 0);
}

TEST_F(VirtualDeviceTest, UnplugFailsTheOpenHandle) {
    auto device = VirtualDevice::create(config("bridge"), handler);
    ASSERT_TRUE(device);
    DevicePtr dev(open(device->path()));
    ASSERT_TRUE(dev);
    std::string path = device->path();
    device->unplug();
    uint8_t in[8];
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 2000), -1);
    EXPECT_EQ(platform::last_error(), platform::error::kGenFailure);
    uint32_t count;
    EXPECT_FALSE(get_input_buffer_count(dev.get(), count));
    const uint8_t out[8] = {1, 'a'};
    EXPECT_EQ(write_output_report(dev.get(), out, sizeof out, 100), -1);
    EXPECT_FALSE(flush_input_queue(dev.get()));
    EXPECT_FALSE(open(path));
    EXPECT_EQ(platform::last_error(), platform::error::kFileNotFound);
}

// An opener that connects and never reads must hold up neither the other
// openers' input nor the unplug: it loses its oldest reports instead.
TEST_F(VirtualDeviceTest, AnOpenerThatNeverReadsHoldsUpNobody) {
    auto device = VirtualDevice::create(config("bridge"), handler);
    ASSERT_TRUE(device);
    int stalled = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(stalled, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, device->socket_path().c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::connect(stalled, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    DevicePtr dev(open(device->path()));
    ASSERT_TRUE(dev);
    ASSERT_TRUE(hid_test::eventually([&] { return device->open_handles() == 2; }));

    // Far more reports than the stalled opener's socket and queue hold.
    constexpr int kReports = 5000;
    std::atomic<int> newest_seen{0};
    std::thread reader([&] {
        uint8_t in[8];
        while (newest_seen.load() < kReports) {
            long n = read_input_report(dev.get(), in, sizeof in, 100);
            if (n < 0) return;
            if (n == 8) newest_seen.store(in[1] | (in[2] << 8));
        }
    });
    for (int i = 1; i <= kReports; ++i) {
        const uint8_t report[8] = {2, static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>(i >> 8)};
        device->send_input_report(report, sizeof report);
    }
    bool all_arrived = hid_test::eventually([&] { return newest_seen.load() == kReports; });
    newest_seen.store(kReports);  // lets the reader end either way
    reader.join();
    EXPECT_TRUE(all_arrived) << "the reading opener did not get the last report";
    EXPECT_GT(device->dropped_input_reports(), 0u);
    EXPECT_EQ(device->open_handles(), 2u);

    device->unplug();  // with the stalled opener still connected
    EXPECT_EQ(device->open_handles(), 0u);
    ::close(stalled);
}

// Reports that arrived before the device went away are still read, in
// order; only then do reads fail.
TEST_F(VirtualDeviceTest, ReportsQueuedBeforeAnUnplugAreDeliveredFirst) {
    auto device = VirtualDevice::create(config("bridge"), handler);
    ASSERT_TRUE(device);
    DevicePtr dev(open(device->path()));
    ASSERT_TRUE(dev);
    ASSERT_TRUE(hid_test::eventually([&] { return device->open_handles() == 1; }));
    for (uint8_t i = 1; i <= 3; ++i) {
        const uint8_t report[8] = {1, i};
        device->send_input_report(report, sizeof report);
    }
    device->unplug();
    uint32_t count = 0;
    ASSERT_TRUE(hid_test::eventually([&] { return !get_input_buffer_count(dev.get(), count); }));
    uint8_t in[8] = {};
    for (uint8_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(read_input_report(dev.get(), in, sizeof in, 0), 8) << "report " << int(i);
        EXPECT_EQ(in[1], i);
    }
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 0), -1);
    EXPECT_EQ(platform::last_error(), platform::error::kGenFailure);
}

// An interrupt ends one read, waiting or next, without taking a report:
// what arrives after it, or was queued before it, goes to the next read.
TEST_F(VirtualDeviceTest, InterruptEndsOneReadAndTakesNoReport) {
    auto device = VirtualDevice::create(config("bridge"), handler);
    ASSERT_TRUE(device);
    DevicePtr dev(open(device->path()));
    ASSERT_TRUE(dev);
    ASSERT_TRUE(hid_test::eventually([&] { return device->open_handles() == 1; }));
    auto sync = [&] {
        uint8_t feature[4] = {0x40};
        ASSERT_EQ(get_feature_report(dev.get(), feature, sizeof feature), 4);
    };

    // A read without a limit, so only the interrupt (or a report) ends it;
    // the watchdog fails the test if neither comes.
    std::atomic<bool> waiting{false};
    long waited = -2;
    std::thread reader([&] {
        uint8_t in[8];
        waiting.store(true);
        waited = read_input_report(dev.get(), in, sizeof in, -1);
    });
    ASSERT_TRUE(hid_test::eventually([&] { return waiting.load(); }));
    platform::sleep_ms(20);  // most likely inside the wait by now; before it works too
    EXPECT_TRUE(interrupt_read(dev.get()));
    reader.join();
    EXPECT_EQ(waited, 0);

    uint8_t in[8] = {};
    const uint8_t first[8] = {1, 'a'};
    device->send_input_report(first, sizeof first);
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 2000), 8);
    EXPECT_EQ(in[1], 'a');

    // With no read waiting, the next read ends; a report queued before the
    // interrupt stays for the one after it, and only one read is ended.
    const uint8_t second[8] = {1, 'b'};
    device->send_input_report(second, sizeof second);
    sync();
    EXPECT_TRUE(interrupt_read(dev.get()));
    EXPECT_TRUE(interrupt_read(dev.get()));
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 2000), 0);
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 2000), 8);
    EXPECT_EQ(in[1], 'b');
    EXPECT_EQ(read_input_report(dev.get(), in, sizeof in, 0), 0);

    EXPECT_FALSE(interrupt_read(nullptr));
    EXPECT_EQ(platform::last_error(), platform::error::kInvalidHandle);
}

namespace {

// A socket that listens at `path` but is not a virtual device's server.
struct RawListener {
    explicit RawListener(const std::string& socket_path, int backlog) : path(socket_path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr = address();
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(fd, backlog), 0);
    }
    ~RawListener() {
        if (fd >= 0) ::close(fd);
        ::unlink(path.c_str());
    }
    sockaddr_un address() const {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        return addr;
    }
    std::string path;
    int fd = -1;
};

}  // namespace

// The open has one limit for connecting and the greeting together: neither
// a listener that never accepts nor a greeting sent a byte at a time may
// hold it longer.
TEST_F(VirtualDeviceTest, OpenGivesUpOnADeviceThatDoesNotAnswerInTime) {
    {
        // Backlog full, nothing accepted: a blocking connect would wait for ever.
        RawListener full(runtime.root() + "/full.sock", 0);
        std::vector<int> queued;
        for (int i = 0; i < 64; ++i) {
            int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_un addr = full.address();
            if (::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                ::close(c);
                break;
            }
            queued.push_back(c);
        }
        std::atomic<bool> returned{false};
        Device* opened = reinterpret_cast<Device*>(1);
        uint32_t error = 0;
        std::thread opener([&] {
            opened = open("vhid:" + full.path);
            error = platform::last_error();
            returned = true;
        });
        bool gave_up = hid_test::eventually([&] { return returned.load(); }, 20s);
        ::close(full.fd);  // frees a connect that still waits
        full.fd = -1;
        opener.join();
        for (int c : queued) ::close(c);
        EXPECT_TRUE(gave_up) << "open waited on a listener that never accepts";
        EXPECT_EQ(opened, nullptr);
        EXPECT_EQ(error, platform::error::kTimeout);
    }
    {
        // A valid greeting, one byte every 250 ms: each byte is in time, the
        // whole greeting is not.
        RawListener slow(runtime.root() + "/slow.sock", 4);
        std::atomic<bool> stop{false};
        std::thread server([&] {
            int c = ::accept4(slow.fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            std::vector<uint8_t> hello = platform::hid::wire::encode_hello(config("slow"));
            std::vector<uint8_t> frame = platform::hid::wire::encode_message(
                platform::hid::wire::kHello, hello.data(), hello.size());
            for (uint8_t byte : frame) {
                if (stop.load() || ::send(c, &byte, 1, MSG_NOSIGNAL) != 1) break;
                std::this_thread::sleep_for(250ms);
            }
            ::close(c);
        });
        DevicePtr dev(open("vhid:" + slow.path));
        uint32_t error = platform::last_error();
        stop = true;
        server.join();
        EXPECT_FALSE(dev) << "a greeting trickled over many seconds was taken";
        EXPECT_EQ(error, platform::error::kTimeout);
    }
}

// A server at its descriptor limit cannot take a waiting connection. It
// takes it with a spare descriptor and closes it, so the opener sees the
// end at once; left waiting, the connection keeps the listener readable and
// the server loop spins for as long as the opener waits.
TEST_F(VirtualDeviceTest, ServerOutOfDescriptorsDropsTheWaitingConnection) {
    auto device = VirtualDevice::create(config("bridge"), handler);
    ASSERT_TRUE(device);
    int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(c, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, device->socket_path().c_str(), sizeof addr.sun_path - 1);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(lowest_free);  // no further descriptor for anyone
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const bool connected = ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    pollfd p{c, POLLIN, 0};
    const bool answered = hid_test::eventually([&] { return ::poll(&p, 1, 0) == 1; });
    uint8_t byte = 0;
    const ssize_t got = answered ? ::recv(c, &byte, 1, MSG_DONTWAIT) : -1;
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ::close(c);

    ASSERT_TRUE(connected);
    EXPECT_TRUE(answered) << "the connection was left waiting on the listener";
    EXPECT_EQ(got, 0) << "expected the server to close the connection it could not serve";
    // With descriptors again, openers are served as before.
    DevicePtr dev(open(device->path()));
    EXPECT_TRUE(dev);
}

// A device that carries a report descriptor is read like a real one: the
// capabilities come from the descriptor, and one that makes no sense gives
// preparsed data but no capabilities.
TEST_F(VirtualDeviceTest, CapabilitiesComeFromTheReportDescriptorWhenThereIsOne) {
    struct Case {
        const char* name;
        std::vector<uint8_t> descriptor;
        bool readable;
        uint16_t usage_page;
        uint32_t input_length;
    };
    const std::vector<Case> cases = {
        {"stated", {}, true, 0x000C, 8},
        {"described",
         {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x20, 0x09, 0x01, 0x81, 0x02,
          0xC0},
         true,
         0xFF00,
         33},
        {"garbage", {0xA1, 0x01, 0x26}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualDeviceConfig cfg = config(c.name);
        cfg.report_descriptor = c.descriptor;
        auto device = VirtualDevice::create(cfg, handler);
        ASSERT_TRUE(device);
        DevicePtr dev(open(device->path()));
        ASSERT_TRUE(dev);
        PreparsedData preparsed;
        ASSERT_TRUE(get_preparsed_data(dev.get(), preparsed));
        EXPECT_EQ(preparsed.report_descriptor, c.descriptor);
        Capabilities caps;
        ASSERT_EQ(get_capabilities(preparsed, caps), c.readable);
        EXPECT_EQ(get_capabilities(dev.get(), caps), c.readable);
        if (!c.readable) {
            EXPECT_EQ(platform::last_error(), platform::error::kInvalidParameter);
            continue;
        }
        EXPECT_EQ(caps.usage_page, c.usage_page);
        EXPECT_EQ(caps.input_report_length, c.input_length);
    }
    VirtualDeviceConfig too_long = config("too-long");
    too_long.report_descriptor.assign(kMaxReportDescriptor + 1, 0);
    EXPECT_FALSE(VirtualDevice::create(too_long, handler));
}
