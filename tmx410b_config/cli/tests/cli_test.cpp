// tmx410b-cli end to end: the real program against a simulated reader that
// this test runs behind the simulated bridge or on a pty.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli_run.h"
#include "platform/serial_port.h"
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
    struct Case {
        const char* args;
        int code;
        const char* says;  // a piece of the message on standard error
    };
    const Case cases[] = {
        {"set scan_time=300", 3, "scan_time takes a whole number from 0 to 255"},
        {"set nothing=1", 3, "unknown setting"},
        {"uhf-write epc 2 ABC", 3, "HEX must be"},
        {"uhf-read rsv 0 1", 3, "BANK is"},
        {"send 0G", 3, "not hex bytes"},
        {"action 0x100000000000 5", 3, "FLAGS takes a whole number from 0 to 15"},
        {"action 16 1", 3, "FLAGS"},
        {"action 1 99999999999", 3, "TIME"},
        {"action 1 256", 3, "TIME takes a whole number from 0 to 255"},
        {"action 1 999999", 3, "TIME"},
        {"action 1 -1", 3, "TIME"},
        {"action 1 0x100000000000", 3, "TIME"},
        {"action 1 abc", 3, "TIME"},
        {"power 28", 3, "IDX takes a whole number from 0 to 27"},
        {"band 0", 3, "IDX"},
        {"uhf-read epc 0 9", 3, "LEN"},
        {"uhf-read epc 99999999999999999999 1", 3, "ADDR"},
        {"send 02 A1 --expect 256", 3, "--expect"},
        {"--timeout 5 info", 3, "--timeout"},
        {"--baud 1201 info", 3, "--baud takes one of"},
        {"--timeout 0x10 info", 3, "--timeout"},
        {"test --cycles 0", 3, "--cycles"},
        {"cards read --start 65534 --end 65538", 3, "--end takes a whole number from 0 to 65535"},
        {"cards read --start -1", 3, "--start"},
        {"cards read --start 5 --end 3", 3, "nothing written"},
        {"cards read --end abc", 3, "--end takes a whole number from 0 to 65535, not 'abc'"},
        {"cards save --start x --end 3 saved.txt", 3, "--start"},
        {"set beep=1 scan_time=9 beep=off", 3,
         "'beep=1' and 'beep=off' set the same setting to different values"},
        {"set scan_time", 1, "is not NAME=VALUE"},
        {"set scan", 1, "is not NAME=VALUE"},
        {"", 1, ""},
        {"frobnicate", 1, ""},
        {"info --expect 3", 1, ""},
        {"firmware x.wfw --progress xml", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const tmx_cli_test::CliRun r = tmx_cli_test::run_cli(port_ + " " + c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    EXPECT_EQ(reader().frames().size(), before);
}

// A port another program holds is not "no reader": the lock of this layer
// tells it, and the second program says so.
TEST_P(CliTest, APortHeldByAnotherProgramIsInUse) {
    if (GetParam() != tmx_reader::Transport::Serial) GTEST_SKIP() << "the bridge has its own test";
    auto holder = platform::serial::SerialPort::open(sim_->port_name());
    ASSERT_TRUE(holder);
    const size_t before = reader().frames().size();
    const tmx_cli_test::CliRun r = tmx_cli_test::run_cli(port_ + " info");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("in use by another program"), std::string::npos) << r.err;
    EXPECT_EQ(last_line(r.out), "Command error!");
    EXPECT_EQ(reader().frames().size(), before);
    holder.reset();
    EXPECT_EQ(cli("info").code, 0);
}

TEST_P(CliTest, ReversedCardRangeWritesNothing) {
    const std::string file = folders_.root() + "/cards.txt";
    const tmx_cli_test::CliRun r =
        tmx_cli_test::run_cli(port_ + " cards save --start 5 --end 3 " + file);
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("--start 5 is above --end 3"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(file));
}

// cards save writes a FIFO in place for the program that reads it, and
// refuses a folder of the name instead of putting it aside.
TEST_P(CliTest, CardsSaveNeverReplacesWhatIsNoFile) {
    const std::string fifo = folders_.root() + "/cards.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is open before the save, and the pipe holds the lines.
    const int reading = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reading, 0);
    tmx_cli_test::CliRun r = tmx_cli_test::run_cli(port_ + " cards save --start 2 --end 2 " + fifo);
    EXPECT_EQ(r.code, 0) << r.err;
    char got[64] = {};
    EXPECT_GT(::read(reading, got, sizeof got - 1), 0);
    ::close(reading);
    EXPECT_EQ(std::string(got), "002,FFFFFFFF,255\r\n");  // an empty slot of the simulator
    EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);

    const std::string folder = folders_.root() + "/folder.txt";
    std::filesystem::create_directories(folder);
    r = tmx_cli_test::run_cli(port_ + " cards save --start 2 --end 2 " + folder);
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.err.find("Not a regular file"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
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

// A version or identifier reply that is no text never reaches the
// terminal: the reader answered, with malformed data.
TEST_P(CliTest, VersionThatIsNoTextIsMalformedData) {
    reader().set_fault(tmx_reader::Fault::GarbledData);
    for (const char* command : {"info", "power"}) {
        SCOPED_TRACE(command);
        const tmx_cli_test::CliRun r = tmx_cli_test::run_cli(port_ + " " + command);
        EXPECT_EQ(r.code, 5) << r.out << r.err;
        EXPECT_EQ(last_line(r.out), "Command error!");
        EXPECT_NE(r.err.find("the reader sent malformed data"), std::string::npos) << r.err;
        EXPECT_EQ((r.out + r.err).find('\x1b'), std::string::npos) << r.out << r.err;
    }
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
    // A port name's control bytes reach the terminal escaped.
    const tmx_cli_test::CliRun named = tmx_cli_test::run_cli(
        "--port \x1b]0;x\x07"
        "COM9 info");
    EXPECT_EQ(named.code, 2);
    EXPECT_NE(named.err.find("no reader on \\x1B]0;x\\x07COM9"), std::string::npos) << named.err;
    EXPECT_EQ(named.err.find('\x1b'), std::string::npos);
    r = run("--simulate --port COM44 info");
    EXPECT_EQ(r.code, 0) << r.out;
    r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("uhf-write"), std::string::npos);
}

}  // namespace
