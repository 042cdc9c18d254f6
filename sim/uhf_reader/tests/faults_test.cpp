// Each fault as the host sees it. Timing bounds are loose on purpose: they
// tell a pause from no pause, nothing finer.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/serial_port_map.h"
#include "sim/uhf_reader_sim.h"
#include "sim_host.h"

namespace {

using sim::UhfReaderFault;
using sim_test::visible;
using Clock = std::chrono::steady_clock;

const std::string kVersion = "\nV1.00 UHF SIM\r\n";

struct UhfSimFaults : ::testing::Test {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog{60};
    sim::UhfReaderSim reader;
    std::unique_ptr<sim_test::Host> host;

    void SetUp() override {
        ASSERT_TRUE(reader.start());
        host = std::make_unique<sim_test::Host>(reader.port_name());
        ASSERT_TRUE(host->ok());
    }
    bool registered() {
        for (const auto& e : platform::serial::port_map()) {
            if (e.port_name == reader.port_name()) return true;
        }
        return false;
    }
};

TEST_F(UhfSimFaults, SilenceThenRecovery) {
    reader.set_fault(UhfReaderFault::Silence);
    EXPECT_EQ(host->exchange("\nV\r", 300), "");
    EXPECT_EQ(host->exchange("\nQ\r", 300), "");
    reader.set_fault(UhfReaderFault::None);
    EXPECT_EQ(host->exchange("\nV\r"), kVersion);
    EXPECT_EQ(reader.received_commands().size(), 3u);  // silent, not deaf
}

TEST_F(UhfSimFaults, NoiseGoesBeforeTheReply) {
    reader.set_fault(UhfReaderFault::Noise);
    const std::string got = host->exchange("\nV\r");
    EXPECT_EQ(visible(got), visible(std::string("\xFF\x00\xA5\x80\xFE", 5) + kVersion));
    EXPECT_NE(got.find('V'), 1u);
}

TEST_F(UhfSimFaults, VersionWithoutVOnlyTouchesTheVersion) {
    reader.set_fault(UhfReaderFault::VersionWithoutV);
    const std::string got = host->exchange("\nV\r");
    EXPECT_EQ(visible(got), visible("\n?V1.00 UHF SIM\r\n"));
    EXPECT_NE(got.find('V'), 1u);
    EXPECT_EQ(host->exchange("\nS\r"), "\nSSIM00001\r\n");
}

TEST_F(UhfSimFaults, ShortSplitStaysOneReplyLongSplitBecomesTwo) {
    reader.set_fault(UhfReaderFault::SplitShort);
    auto t0 = Clock::now();
    EXPECT_EQ(host->exchange("\nV\r"), kVersion);
    EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(80));  // the pause happened

    reader.set_fault(UhfReaderFault::SplitLong);
    const std::string first = host->exchange("\nV\r");
    const std::string second = host->read_reply(640);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(first + second, kVersion);
}

TEST_F(UhfSimFaults, SlowLineStillDeliversTheWholeReply) {
    std::string normal;
    auto t0 = Clock::now();
    host->send("\nU\r");
    ASSERT_EQ(host->port().wait_readable(640), 1);
    const auto normal_start = Clock::now();
    normal = host->read_reply(640);
    const auto normal_span = Clock::now() - normal_start;
    (void)t0;

    reader.set_fault(UhfReaderFault::SlowLine);
    host->send("\nU\r");
    ASSERT_EQ(host->port().wait_readable(640), 1);
    const auto slow_start = Clock::now();
    const std::string slow = host->read_reply(640);
    const auto slow_span = Clock::now() - slow_start;
    EXPECT_EQ(slow, normal);
    // 128 bytes take about 33 ms at line speed and ten times that when slow;
    // both spans include the host's final 210 ms gap.
    EXPECT_GT(slow_span - normal_span, std::chrono::milliseconds(150));
}

TEST_F(UhfSimFaults, PortVanishesMidReply) {
    reader.set_fault(UhfReaderFault::Vanish);
    bool error = false;
    host->send("\nV\r");
    const std::string part = host->read_reply(640, &error);
    EXPECT_EQ(part, kVersion.substr(0, kVersion.size() / 2));
    EXPECT_TRUE(error);  // the read after the last byte failed instead of timing out
    // The port is gone: reads fail and the port map no longer lists it.
    for (int i = 0; i < 50 && reader.port_present(); ++i) platform::sleep_ms(10);
    EXPECT_FALSE(reader.port_present());
    EXPECT_FALSE(registered());
    char c;
    EXPECT_LT(host->port().read(&c, 1), 0);
    EXPECT_EQ(platform::last_error(), platform::error::kGenFailure);
    reader.stop();
    EXPECT_FALSE(reader.running());
}

TEST_F(UhfSimFaults, UnpluggedAndPluggedInAgainUnderTheSameName) {
    ASSERT_TRUE(host->exchange("\nT3,0,10,1111\r").rfind("\nT", 0) == 0);  // state to keep
    ASSERT_TRUE(reader.unplug());
    EXPECT_FALSE(reader.port_present());
    EXPECT_FALSE(registered());
    char c;
    EXPECT_LT(host->port().read(&c, 1), 0);
    host.reset();

    std::string error;
    ASSERT_TRUE(reader.plug_in(&error)) << error;
    EXPECT_TRUE(reader.port_present());
    EXPECT_TRUE(registered());
    host = std::make_unique<sim_test::Host>(reader.port_name());
    ASSERT_TRUE(host->ok());
    EXPECT_EQ(host->exchange("\nV\r"), kVersion);
    EXPECT_EQ(host->exchange("\nQ\r"), "\nQ3000E20000172211006612345601\r\n");
    EXPECT_TRUE(reader.plug_in());  // already in: nothing changes
    reader.stop();
    EXPECT_FALSE(reader.unplug());
}

TEST_F(UhfSimFaults, FloodRunsUntilClearedOrStopped) {
    reader.set_fault(UhfReaderFault::Flood);
    host->send("\nV\r");
    const std::string flood = host->read_reply(640, nullptr, 4000);
    ASSERT_EQ(flood.size(), 4000u);  // no gap in 4000 bytes (about a second)
    EXPECT_EQ(flood[0], '\n');
    EXPECT_EQ(flood.find('\r'), std::string::npos);

    reader.set_fault(UhfReaderFault::None);
    const std::string rest = host->read_reply(640);  // what was due, then CR LF and a gap
    ASSERT_GE(rest.size(), 2u);
    EXPECT_EQ(rest.substr(rest.size() - 2), "\r\n");
    EXPECT_EQ(host->exchange("\nS\r"), "\nSSIM00001\r\n");  // the next line is answered

    reader.set_fault(UhfReaderFault::Flood);
    host->send("\nV\r");
    ASSERT_EQ(host->port().wait_readable(640), 1);
    platform::sleep_ms(100);
    reader.stop();  // ends the flood and the thread
    EXPECT_FALSE(reader.running());
    EXPECT_FALSE(registered());
}

TEST_F(UhfSimFaults, FloodWithAHostThatNeverReadsStillStops) {
    reader.set_fault(UhfReaderFault::Flood);
    host->send("\nV\r");
    platform::sleep_ms(1500);  // the pty's buffer fills up
    reader.stop();
    EXPECT_FALSE(reader.running());
}

TEST(UhfSimFaultNames, RoundTrip) {
    for (auto f :
         {UhfReaderFault::None, UhfReaderFault::Silence, UhfReaderFault::Noise,
          UhfReaderFault::SplitShort, UhfReaderFault::SplitLong, UhfReaderFault::SlowLine,
          UhfReaderFault::VersionWithoutV, UhfReaderFault::Vanish, UhfReaderFault::Flood}) {
        UhfReaderFault back{};
        EXPECT_TRUE(sim::parse_fault_name(sim::fault_name(f), back)) << sim::fault_name(f);
        EXPECT_EQ(back, f);
    }
    UhfReaderFault ignored{};
    EXPECT_FALSE(sim::parse_fault_name("unplug", ignored));
}

}  // namespace
