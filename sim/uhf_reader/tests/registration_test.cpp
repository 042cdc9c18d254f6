// The simulator appears in the port map like a plugged-in bridge and leaves it
// when it stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/serial_port_map.h"
#include "sim/uhf_reader_sim.h"
#include "sim_host.h"

namespace {

using platform::serial::port_map;
using platform::serial::PortMapEntry;

std::optional<PortMapEntry> find_port(const std::string& name) {
    for (const auto& e : port_map()) {
        if (e.port_name == name) return e;
    }
    return std::nullopt;
}

struct UhfSimRegistration : ::testing::Test {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog;
};

TEST_F(UhfSimRegistration, AppearsAsBridgeAndDisappearsOnStop) {
    sim::UhfReaderSim reader;
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    EXPECT_EQ(reader.port_name(), "COM20");
    auto entry = find_port("COM20");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->device_name, "\\Device\\ProlificSerial20");
    EXPECT_EQ(entry->device_name.find("Prolific"), 8u);
    EXPECT_EQ(entry->path, reader.pty_path());

    sim_test::Host host(reader.port_name());
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(host.exchange("\nV\r"), "\nV1.00 UHF SIM\r\n");

    std::string again;
    EXPECT_FALSE(reader.start(&again));  // already running: nothing is disturbed
    EXPECT_EQ(again, "already running");
    EXPECT_EQ(host.exchange("\nS\r"), "\nSSIM00001\r\n");

    reader.stop();
    EXPECT_FALSE(find_port("COM20"));
    EXPECT_FALSE(reader.running());
    reader.stop();  // twice is harmless

    ASSERT_TRUE(reader.start());  // and it can start again
    EXPECT_TRUE(find_port(reader.port_name()));
}

TEST_F(UhfSimRegistration, TwoSimulatorsSideBySideAndDestructorCleansUp) {
    {
        sim::UhfReaderSim first, second;
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(second.start());
        EXPECT_NE(first.port_name(), second.port_name());
        EXPECT_TRUE(find_port(first.port_name()));
        EXPECT_TRUE(find_port(second.port_name()));

        sim_test::Host a(first.port_name()), b(second.port_name());
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_EQ(b.exchange("\nS\r"), "\nSSIM00001\r\n");
        EXPECT_EQ(a.exchange("\nV\r"), "\nV1.00 UHF SIM\r\n");
    }
    EXPECT_TRUE(port_map().empty());
}

TEST_F(UhfSimRegistration, ChosenNamesAndClashes) {
    sim::UhfReaderSimOptions o;
    o.port_name = "COM7";
    o.device_name = "\\Device\\ProlificSerialX";
    o.version = "V9.9 TEST";
    sim::UhfReaderSim reader(o);
    ASSERT_TRUE(reader.start());
    auto entry = find_port("COM7");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->device_name, "\\Device\\ProlificSerialX");

    sim::UhfReaderSim clash(o);
    std::string error;
    EXPECT_FALSE(clash.start(&error));
    EXPECT_NE(error.find("COM7"), std::string::npos) << error;
    EXPECT_TRUE(find_port("COM7"));  // the first one keeps its entry

    o.port_name = "bad/name";
    sim::UhfReaderSim invalid(o);
    EXPECT_FALSE(invalid.start(&error));

    sim_test::Host host("COM7");
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(host.exchange("\nV\r"), "\nV9.9 TEST\r\n");
}

TEST_F(UhfSimRegistration, BadScenarioFailsToStartAndLeavesNothing) {
    sim::UhfReaderSimOptions o;
    o.scenario_text = "tag epc=E200\ntag tid=1234\n";
    sim::UhfReaderSim reader(o);
    std::string error;
    EXPECT_FALSE(reader.start(&error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_TRUE(port_map().empty());

    o.scenario_text.clear();
    o.scenario_file = runtime.root() + "/missing.txt";
    sim::UhfReaderSim missing(o);
    EXPECT_FALSE(missing.start(&error));
    EXPECT_TRUE(port_map().empty());
}

}  // namespace
