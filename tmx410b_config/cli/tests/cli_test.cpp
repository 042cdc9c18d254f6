// tmx410b-cli end to end: the real program against a simulated reader that
// this test runs behind the simulated bridge or on a pty.
#include <gtest/gtest.h>

#include <string>

#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/programs.h"
#include "uhf_test/support.h"

namespace {

uhf_test::ProgramRun run(const std::string& args) {
    return uhf_test::run_program(std::string(TMX_CLI_PATH) + " " + args);
}

std::string last_line(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    const size_t nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
}

class CliTest : public ::testing::TestWithParam<tmx_reader::Transport> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        tmx_reader::SimOptions o;
        o.transport = GetParam();
        sim_ = std::make_unique<tmx_reader::TmxReaderSim>(o);
        std::string error;
        ASSERT_TRUE(sim_->start(&error)) << error;
        port_ =
            GetParam() == tmx_reader::Transport::Usb ? "--port USB" : "--port " + sim_->port_name();
    }
    uhf_test::ProgramRun cli(const std::string& args) { return run(port_ + " " + args); }
    tmx_reader::TmxReaderDevice& reader() { return sim_->device(); }

    uhf_test::Watchdog watchdog_{std::chrono::seconds(90)};
    uhf_test::PrivateDeviceFolders folders_{"tmx-cli"};
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    std::string port_;
};

TEST_P(CliTest, InfoPrintsTheStatusLine) {
    const uhf_test::ProgramRun r = cli("info");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Connected : " + reader().version_text()), std::string::npos) << r.out;
    EXPECT_EQ(last_line(r.out), "Command ok.");
}

TEST_P(CliTest, SetWritesOnlyTheNamedValuesAndSettingsReadsThemBack) {
    reader().set_block(1, {33});  // key delay the reader already has
    uhf_test::ProgramRun r =
        cli("set scan_time=9 check_uid=1 format=DECIMAL uart_baud=9600 data_bank=user band=2");
    ASSERT_EQ(r.code, 0) << r.out;
    const auto block = reader().block();
    EXPECT_EQ(block[1], 33);  // untouched: read, then written back as it was
    EXPECT_EQ(block[2], 0xE3);
    EXPECT_EQ(block[3], 9);
    EXPECT_EQ(block[12], 2);
    EXPECT_EQ(block[6], 5);
    EXPECT_EQ(block[23], 3);
    EXPECT_EQ(reader().band(), 2);

    r = cli("settings");
    EXPECT_EQ(r.code, 0);
    for (const char* line :
         {"key_delay=33\n", "scan_time=9\n", "format=DECIMAL\n", "uart_baud=9600\n", "band=2\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

TEST_P(CliTest, RefusedInputSendsNothing) {
    const size_t before = reader().frames().size();
    for (const char* args : {"set scan_time=300", "set nothing=1", "set scan_time",
                             "uhf-write epc 2 ABC", "uhf-read rsv 0 1", "send 0G"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(cli(args).code, 3);
    }
    for (const char* args : {"", "frobnicate", "uhf-read epc 0 9", "power 28", "info --expect 3"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(cli(args).code, 1);
    }
    EXPECT_EQ(reader().frames().size(), before);
}

TEST_P(CliTest, TagMemoryAndConsoleFrames) {
    uhf_test::ProgramRun r = cli("uhf-write user 0 12345678");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(reader().tag_bank(3).substr(0, 8), "12345678");
    r = cli("uhf-read user 0 2");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("12345678\n"), std::string::npos);

    r = cli("send 02 92 00 02 --expect 7");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("02 92 00 02 \n02 92 00 00 02 81 05 \n"), std::string::npos) << r.out;

    reader().set_tag_in_field(false);
    r = cli("--timeout 100 uhf-read epc 2 4");
    EXPECT_EQ(r.code, 5);  // the reader answered: no tag
    EXPECT_EQ(last_line(r.out), "Command error!");
}

TEST_P(CliTest, SilentReaderGivesNoReply) {
    ASSERT_EQ(cli("info").code, 0);
    reader().set_fault(tmx_reader::Fault::Silence);
    // The serial connect itself needs the version reply; over USB the bridge
    // opens and then the reader says nothing.
    const uhf_test::ProgramRun r = cli("--timeout 100 defaults");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(last_line(r.out), "Command error!");
}

INSTANTIATE_TEST_SUITE_P(Transports, CliTest,
                         ::testing::Values(tmx_reader::Transport::Usb,
                                           tmx_reader::Transport::Serial),
                         [](const auto& p) {
                             return p.param == tmx_reader::Transport::Usb ? "Usb" : "Serial";
                         });

TEST(CliWithoutReader, NoReaderAndSimulate) {
    uhf_test::PrivateDeviceFolders folders("tmx-cli-none");
    uhf_test::ProgramRun r = run("info");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(last_line(r.out), "Command error!");
    r = run("ports");
    EXPECT_EQ(r.out, "USB\n");
    r = run("--simulate --port COM44 info");
    EXPECT_EQ(r.code, 0) << r.out;
    r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("uhf-write"), std::string::npos);
}

}  // namespace
