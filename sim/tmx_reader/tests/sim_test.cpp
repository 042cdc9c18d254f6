// The simulated reader: how it finds frames in a serial byte stream, and
// tmx-reader-sim as its own process, registered where a host finds it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/hid.h"
#include "platform/serial_port.h"
#include "platform/serial_port_map.h"
#include "platform/system.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf/bridge_ids.h"
#include "uhf_test/programs.h"
#include "uhf_test/support.h"

namespace {

namespace ps = platform::serial;

// Reads from the port until `n` bytes came or 2 s passed.
std::vector<uint8_t> read_n(ps::SerialPort& port, size_t n) {
    std::vector<uint8_t> out;
    uint8_t buf[256];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (out.size() < n && std::chrono::steady_clock::now() < end) {
        if (port.wait_readable(50) <= 0) continue;
        const long got = port.read_available(buf, sizeof buf);
        if (got > 0) out.insert(out.end(), buf, buf + got);
    }
    return out;
}

class SerialSim : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        tmx_reader::SimOptions o;
        o.transport = tmx_reader::Transport::Serial;
        o.port_name = "COM57";
        sim_ = std::make_unique<tmx_reader::TmxReaderSim>(o);
        std::string error;
        ASSERT_TRUE(sim_->start(&error)) << error;
        port_ = ps::SerialPort::open("COM57");
        ASSERT_TRUE(port_);
        ps::LineSettings line;
        line.baud = 115200;
        port_->set_settings(line);
    }
    void send(const std::vector<uint8_t>& bytes) { port_->write(bytes.data(), bytes.size()); }

    uhf_test::Watchdog watchdog_{std::chrono::seconds(30)};
    uhf_test::PrivateDeviceFolders folders_{"tmx-sim"};
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    std::unique_ptr<ps::SerialPort> port_;
};

TEST_F(SerialSim, FramesEndByTheirLengthOrByTheQuietLine) {
    // Two fixed-length frames in one write get two replies.
    send({0x02, 0xA1, 0x02, 0xA4});
    auto reply = read_n(*port_, 23 + 19);
    ASSERT_EQ(reply.size(), 42u);
    EXPECT_EQ(reply[1], 0xA1);
    EXPECT_EQ(reply[24], 0xA4);

    // A config read has no length of its own: it ends when the line is quiet,
    // even when it came in two pieces.
    send({0x02, 0x92});
    send({0x00, 0x02});
    reply = read_n(*port_, 7);
    EXPECT_EQ(reply, (std::vector<uint8_t>{0x02, 0x92, 0x00, 0x00, 0x02, 0x81, 0x05}));

    // Stray bytes before a frame are skipped.
    send({0xFF, 0x55, 0x02, 0xA3});
    reply = read_n(*port_, 3);
    EXPECT_EQ(reply, (std::vector<uint8_t>{0x02, 0xA3, 0x00}));
    EXPECT_EQ(sim_->device().frames().size(), 4u);
}

TEST_F(SerialSim, ConfigWritesEchoWhatTheBlockTook) {
    // Fewer values than the length byte: only those are written and echoed.
    send({0x02, 0x92, 0x02, 0x04, 0x01});
    EXPECT_EQ(read_n(*port_, 6), (std::vector<uint8_t>{0x02, 0x92, 0x00, 0x02, 0x04, 0x01}));
    EXPECT_EQ(sim_->device().block()[3], 5);  // the scan time stays
    // Outside the block, or an unknown instruction: STA 0x10.
    send({0x02, 0x92, 0x3F, 0x04});
    EXPECT_EQ(read_n(*port_, 3), (std::vector<uint8_t>{0x02, 0x92, 0x10}));
    send({0x02, 0x22, 0x00});
    EXPECT_EQ(read_n(*port_, 3), (std::vector<uint8_t>{0x02, 0x22, 0x10}));
}

TEST(SimProgram, RegistersWhereAHostLooksAndLeavesNothingBehind) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(30));
    uhf_test::PrivateDeviceFolders folders("tmx-sim-prog");
    {
        uhf_test::RunningProgram serial(TMX_READER_SIM_PATH,
                                        {"--serial", "--port", "COM58", "--variant", "WIE"});
        EXPECT_EQ(serial.next_line().rfind("ready COM58 ", 0), 0u);
        const auto map = ps::port_map();
        ASSERT_EQ(map.size(), 1u);
        EXPECT_EQ(map[0].port_name, "COM58");
        EXPECT_EQ(serial.stop(), 0);
        EXPECT_TRUE(ps::port_map().empty());
    }
    {
        uhf_test::RunningProgram usb(TMX_READER_SIM_PATH, {"--usb"});
        EXPECT_EQ(usb.next_line().rfind("ready USB ", 0), 0u);
        std::vector<platform::hid::DeviceInfo> devices;
        ASSERT_TRUE(platform::hid::enumerate(devices));
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0].vendor_id, uhf::kBridgeVendorId);
        EXPECT_EQ(devices[0].product_id, uhf::kBridgeProductId);
    }
    uhf_test::RunningProgram bad(TMX_READER_SIM_PATH, {"--firmware", "12"});
    EXPECT_EQ(bad.next_line(), "");
    EXPECT_EQ(bad.stop(), 1);
}

}  // namespace

namespace {

// A client that writes and never reads must not make the bridge hoard
// replies: its buffer keeps the newest, as a bridge chip's would, so a
// client that comes later gets its own reply, not minutes of stale ones.
TEST(UsbSim, AFloodOfRequestsNobodyReadsIsNotHoarded) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(60));
    uhf_test::PrivateDeviceFolders folders("tmx-flood");
    tmx_reader::TmxReaderSim sim;
    std::string error;
    ASSERT_TRUE(sim.start(&error)) << error;
    auto report_of = [](std::vector<uint8_t> frame) {
        std::vector<uint8_t> report(64, 0);
        report[0] = static_cast<uint8_t>(frame.size());
        std::copy(frame.begin(), frame.end(), report.begin() + 1);
        return report;
    };
    {
        platform::hid::DevicePtr flooder(platform::hid::open(sim.path()));
        ASSERT_TRUE(flooder);
        const auto version = report_of({0x02, 0xA1});
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(platform::hid::write_output_report(flooder.get(), version.data(),
                                                         version.size(), 1000),
                      64);
        EXPECT_TRUE(uhf_test::eventually(
            [&] { return sim.bridge()->stats().bytes_to_device >= 2u * 20000; }));
        std::printf("queued to host after the flood: %zu bytes\n",
                    sim.bridge()->stats().queued_to_host);
        EXPECT_LE(sim.bridge()->stats().queued_to_host, qub_bridge::kMaxQueuedToHost);
    }
    platform::hid::DevicePtr next(platform::hid::open(sim.path()));
    ASSERT_TRUE(next);
    // Its own reply (INS A4) within the time a full buffer takes to drain.
    platform::hid::flush_input_queue(next.get());
    const auto identifier = report_of({0x02, 0xA4});
    ASSERT_EQ(
        platform::hid::write_output_report(next.get(), identifier.data(), identifier.size(), 1000),
        64);
    std::vector<uint8_t> stream;
    std::vector<uint8_t> in(64);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    bool found = false;
    while (!found && std::chrono::steady_clock::now() < end) {
        if (platform::hid::read_input_report(next.get(), in.data(), in.size(), 50) <= 0) continue;
        stream.insert(stream.end(), in.begin() + 1, in.begin() + 1 + std::min<int>(in[0], 63));
        for (size_t i = 0; i + 2 < stream.size() && !found; ++i)
            found = stream[i] == 0x02 && stream[i + 1] == 0xA4 && stream[i + 2] == 0x00;
    }
    EXPECT_TRUE(found);
}

}  // namespace

namespace {

// A serial client that writes and never reads fills the line towards it;
// the simulator's writes give up instead of waiting for it, so SIGTERM ends
// the program, with the client still there and after it went.
TEST(SimProgram, AClientThatNeverReadsDoesNotHoldTheSimulator) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(60));
    uhf_test::PrivateDeviceFolders folders("tmx-sim-flood");
    for (const bool client_gone : {false, true}) {
        SCOPED_TRACE(client_gone ? "client gone" : "client open");
        uhf_test::RunningProgram sim(TMX_READER_SIM_PATH,
                                     {"--serial", "--port", "COM59", "--baud", "4000000"});
        ASSERT_EQ(sim.next_line().rfind("ready COM59 ", 0), 0u);
        auto port = ps::SerialPort::open("COM59");
        ASSERT_TRUE(port);
        // Version requests, each answered with 23 bytes nobody takes.
        const std::vector<uint8_t> version{0x02, 0xA1};
        std::vector<uint8_t> burst;
        for (int i = 0; i < 400; ++i) burst.insert(burst.end(), version.begin(), version.end());
        for (int i = 0; i < 40; ++i) {
            port->write(burst.data(), burst.size());
            platform::sleep_ms(20);
        }
        if (client_gone) port.reset();
        EXPECT_NE(sim.end_with(SIGTERM, std::chrono::seconds(5)), -1);
    }
}

}  // namespace
