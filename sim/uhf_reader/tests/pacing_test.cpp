// Output is paced like the serial line: a long reply trickles in rather than
// arriving in one piece. The bound is a loose fraction of the line time.
#include <gtest/gtest.h>

#include <chrono>

#include "sim/uhf_reader_sim.h"
#include "sim_host.h"

namespace {

TEST(UhfSimPacing, LongReplyTakesAboutTheLineTime) {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog;
    sim::UhfReaderSim reader;
    ASSERT_TRUE(reader.start());
    sim_test::Host host(reader.port_name());
    ASSERT_TRUE(host.ok());

    const std::string expected = host.exchange("\nU\r");  // 128 bytes: about 33 ms on the line
    ASSERT_EQ(expected.size(), 128u);
    platform::serial::Timeouts t;
    t.read_interval = 50;  // return what came, soon after it stops
    t.read_total_constant = 1000;
    ASSERT_TRUE(host.port().set_timeouts(t));
    host.send("\nU\r");
    ASSERT_EQ(host.port().wait_readable(640), 1);
    const auto first = std::chrono::steady_clock::now();
    std::string got;
    char buf[256];
    while (got.size() < expected.size()) {
        const long n = host.port().read(buf, sizeof buf);
        ASSERT_GE(n, 0);
        got.append(buf, static_cast<size_t>(n));
        if (n == 0) break;
    }
    const auto span = std::chrono::steady_clock::now() - first;
    ::testing::Test::RecordProperty(
        "span_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count()));
    EXPECT_EQ(got, expected);
    EXPECT_GE(span, std::chrono::milliseconds(20));
    EXPECT_LT(span, std::chrono::seconds(2));
}

}  // namespace
