// The uhf-reader-sim program: it registers its port, answers on it and leaves
// the port map when a signal ends it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial_port_map.h"
#include "sim_host.h"
#include "uhf_test/programs.h"
#include "uhf_test/support.h"

namespace {

bool listed(const std::string& port) {
    for (const auto& e : platform::serial::port_map()) {
        if (e.port_name == port) return true;
    }
    return false;
}

struct UhfSimProgram : ::testing::TestWithParam<int> {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog{30};
};

TEST_P(UhfSimProgram, RegistersAnswersAndCleansUpOnSignal) {
    uhf_test::RunningProgram program(UHF_READER_SIM_PATH, {"--port", "COM42", "--id", "PRG00042"});
    ASSERT_GT(program.pid(), 0);
    const std::string line = program.next_line();
    EXPECT_NE(line.find("COM42"), std::string::npos) << line;
    EXPECT_NE(line.find("/dev/pts/"), std::string::npos) << line;
    ASSERT_TRUE(listed("COM42"));
    {
        sim_test::Host host("COM42");
        ASSERT_TRUE(host.ok());
        EXPECT_EQ(host.exchange("\nS\r"), "\nSPRG00042\r\n");
    }
    const std::string file = platform::serial::registration_dir() + "/COM42.port";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(program.end_with(GetParam(), std::chrono::seconds(5)), 0);
    EXPECT_FALSE(std::filesystem::exists(file));  // removed, not merely stale
}

INSTANTIATE_TEST_SUITE_P(Signal, UhfSimProgram, ::testing::Values(SIGTERM, SIGINT));

TEST(UhfSimProgramSignals, Usr1UnplugsAndUsr2PlugsInAgain) {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog{30};
    uhf_test::RunningProgram program(UHF_READER_SIM_PATH, {"--port", "COM43", "--id", "PRG00043"});
    ASSERT_NE(program.next_line().find("COM43"), std::string::npos);
    ASSERT_TRUE(listed("COM43"));
    ::kill(program.pid(), SIGUSR1);
    EXPECT_TRUE(uhf_test::eventually([] { return !listed("COM43"); }));
    ::kill(program.pid(), SIGUSR2);
    ASSERT_TRUE(uhf_test::eventually([] { return listed("COM43"); }));
    sim_test::Host host("COM43");
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(host.exchange("\nS\r"), "\nSPRG00043\r\n");
    EXPECT_TRUE(program.running());
}

TEST(UhfSimProgramField, StandardInputPutsTagsIntoTheFieldAndTakesThemOut) {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog{30};
    uhf_test::RunningProgram program(
        UHF_READER_SIM_PATH, {"--port", "COM44"},
        {.input = "leave 1\nleave 2\n\nleave 3\nenter 9\nfly 1\nenter 3\nleave 4\n"});
    ASSERT_NE(program.next_line().find("COM44"), std::string::npos);
    EXPECT_EQ(program.next_line(), "uhf-reader-sim: tag 1 out of the field\n");
    EXPECT_EQ(program.next_line(), "uhf-reader-sim: tag 2 out of the field\n");
    EXPECT_EQ(program.next_line(), "uhf-reader-sim: tag 3 out of the field\n");
    EXPECT_EQ(program.next_line(), "uhf-reader-sim: tag 3 in the field\n");
    EXPECT_EQ(program.next_line(), "uhf-reader-sim: tag 4 out of the field\n");
    sim_test::Host host("COM44");
    ASSERT_TRUE(host.ok());
    EXPECT_EQ(host.exchange("\nU\r"), "\nU3000E20000172211006612345603\r\nU\r\n");
    EXPECT_TRUE(program.running());  // the end of the input is not the end
}

TEST(UhfSimProgramOptions, BadOptionsAreRefused) {
    sim_test::PrivateRuntime runtime;
    for (std::vector<std::string> args : {std::vector<std::string>{"--fault", "gremlins"},
                                          {"--bogus", "1"},
                                          {"--port"},
                                          {"--scenario", "/nonexistent/field.txt"}}) {
        const uhf_test::ProgramRun run = uhf_test::run_program(UHF_READER_SIM_PATH, args);
        EXPECT_GT(run.code, 0) << args[0];
    }
    EXPECT_TRUE(platform::serial::port_map().empty());
}

}  // namespace
