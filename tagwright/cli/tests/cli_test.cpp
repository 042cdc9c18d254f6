// tagwright-cli as a user runs it, against a simulated reader that this test
// holds: the program finds it through the port map like a plugged-in reader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/private_device_folders.h"
#include "platform/pty.h"
#include "platform/system.h"
#include "sim/uhf_reader_sim.h"
#include "text_output.h"
#include "uhf_test/programs.h"
#include "uhf_test/support.h"

namespace fs = std::filesystem;

namespace {

using CliRun = uhf_test::ProgramRun;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True once `text` is in the file, waiting up to 20 s for it.
bool shows_within(const fs::path& file, const std::string& text) {
    return uhf_test::eventually([&] { return slurp(file).find(text) != std::string::npos; },
                                std::chrono::seconds(20));
}

class Cli : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folders_.ok()); }
    void TearDown() override {
        if (reader_) reader_->stop();
    }
    sim::UhfReaderSim& start_reader() {
        sim::UhfReaderSimOptions options;
        options.port_name = "COM30";
        reader_ = std::make_unique<sim::UhfReaderSim>(options);
        std::string error;
        EXPECT_TRUE(reader_->start(&error)) << error;
        return *reader_;
    }
    CliRun run(std::vector<std::string> args, const uhf_test::ProgramSetup& setup = {}) {
        return uhf_test::run_program(TAGWRIGHT_CLI_PATH, std::move(args), setup);
    }
    platform::PrivateDeviceFolders folders_{"tagwright-cli-test"};
    const fs::path root_ = folders_.root();
    std::unique_ptr<sim::UhfReaderSim> reader_;
};

}  // namespace

TEST_F(Cli, InfoShowsThePortTheVersionAndTheIdentifier) {
    start_reader();
    CliRun r = run({"info"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "Port: COM30 , 38400, n, 8, 1\n"
              "Firmware version: V1.00 UHF SIM\n"
              "Reader ID: SSIM00001\n");
}

TEST_F(Cli, DiscoverNamesTheReadersPortOrSaysThereIsNone) {
    CliRun none = run({"discover"});
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.err, "No reader found.\n");
    EXPECT_EQ(run({"--port", "COM31", "epc"}).code, 2);

    start_reader();
    CliRun found = run({"discover"});
    EXPECT_EQ(found.code, 0) << found.err;
    EXPECT_NE(found.out.find("  COM30\n"), std::string::npos);
    EXPECT_NE(found.out.find("Reader found on COM30\n"), std::string::npos);
}

TEST_F(Cli, ReadWithThePasswordPreProcessSendsThePaddedPasswordFirst) {
    auto& reader = start_reader();
    CliRun r = run({"read", "--password", "12", "epc", "2", "4"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "RE200001722110066\n");
    EXPECT_EQ(reader.received_commands(), (std::vector<std::string>{"V", "P00000012", "R1,2,4"}));
}

TEST_F(Cli, WriteToLockedMemoryAfterSelectShowsTheErrorText) {
    auto& reader = start_reader();
    CliRun r = run({"write", "--select", "epc", "20", "60", "E20000172211006612345602", "user", "0",
                    "1", "a"});
    EXPECT_EQ(r.code, 5) << r.err;
    EXPECT_EQ(r.out, "(4: Memory Locked)\n");
    EXPECT_EQ(reader.received_commands(),
              (std::vector<std::string>{"V", "T1,20,60,E20000172211006612345602", "W3,0,1,A000"}));
}

TEST_F(Cli, ARefusedSelectPreProcessRefusesTheWholeCommand) {
    // The page would go on and read the first tag in the field; a script must
    // not act on a tag it did not select.
    auto& reader = start_reader();
    for (const char* command : {"read", "write"}) {
        std::vector<std::string> args = {command, "--select", "epc", "0", "61",
                                         "AB",    "epc",      "2",   "1"};
        if (args[0] == "write") args.push_back("CAFE");
        CliRun r = run(args);
        EXPECT_EQ(r.code, 3) << command;
        EXPECT_EQ(r.err, "Bit Length field out of the range(1 ~ 0x60) [Bit Length]\n");
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_TRUE(reader.received_commands().empty());
}

TEST_F(Cli, RepeatedInventoryStopsWhenTheReaderVanishes) {
    auto& reader = start_reader();
    reader.set_fault(sim::UhfReaderFault::None);
    std::thread unplug([&] {
        // Let the search find it, then take the port away mid-run.
        for (int i = 0; i < 200 && reader.received_commands().size() < 2; ++i)
            platform::sleep_ms(10);
        reader.set_fault(sim::UhfReaderFault::Vanish);
    });
    CliRun r = run({"inventory", "--repeat", "1000", "--interval", "50"});
    unplug.join();
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_NE(r.err.find("The reader is gone; the inventory stops."), std::string::npos) << r.err;
}

TEST_F(Cli, ABigFieldIsReadWhole) {
    // More than five seconds of records at the line speed.
    uhf_test::Watchdog watchdog(std::chrono::seconds(60), "big field");
    auto& reader = start_reader();
    std::string scenario;
    char epc[32];
    for (int i = 0; i < 700; ++i) {
        std::snprintf(epc, sizeof epc, "E2000017221100661234%04X", i);
        scenario += std::string("tag epc=") + epc + "\n";
    }
    ASSERT_TRUE(reader.load_scenario(scenario));
    CliRun r = run({"inventory", "--format", "jsonl"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 700);
    EXPECT_NE(r.out.find("\"epc\":\"E200001722110066123402BB\""), std::string::npos);
}

TEST_F(Cli, AnInventoryReplyWithoutItsClosingRecordIsCut) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(60), "cut reply");
    // From the `n`-th command on the reader misbehaves (`fault`) until the
    // `m`-th has come.
    auto fault_between = [](sim::UhfReaderSim& reader, sim::UhfReaderFault fault, size_t n,
                            size_t m) {
        return std::thread([&reader, fault, n, m] {
            auto wait_for = [&](size_t count) {
                for (int i = 0; i < 500 && reader.received_commands().size() < count; ++i)
                    platform::sleep_ms(10);
            };
            wait_for(n - 1);
            platform::sleep_ms(150);  // the reply before it is out
            reader.set_fault(fault);
            wait_for(m);
            platform::sleep_ms(100);
            reader.set_fault(sim::UhfReaderFault::None);
        });
    };
    // Half the reply of the four-tag field in the second cycle: the records
    // up to the second. Commands: V, S, U, U.
    for (const auto fault : {sim::UhfReaderFault::SplitLong, sim::UhfReaderFault::Vanish}) {
        SCOPED_TRACE(static_cast<int>(fault));
        start_reader();
        std::thread faulty = fault_between(*reader_, fault, 4, 4);
        CliRun r = run({"inventory", "--format", "jsonl", "--repeat", "2", "--interval", "300"});
        faulty.join();
        reader_->stop();
        EXPECT_EQ(r.code, 4);
        EXPECT_EQ(r.err, "the reader's reply was cut after 2 tags: the field may hold more\n");
        // The whole first cycle's records, none of the cut one.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4) << r.out;
        EXPECT_EQ(r.out.find("\"cycle\":2"), std::string::npos) << r.out;
    }
    // A cut cycle among whole ones: the run's last word still says it.
    // Commands: V, U, U, U.
    start_reader();
    std::thread faulty = fault_between(*reader_, sim::UhfReaderFault::SplitLong, 3, 3);
    CliRun r = run({"inventory", "--repeat", "3", "--interval", "600"});
    faulty.join();
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.err,
              "the reader's reply was cut after 2 tags: the field may hold more\n"
              "the reader's reply was cut in 1 of 3 cycles: the field may hold more\n");
}

TEST_F(Cli, APartialWriteReportsTheWordsWritten) {
    start_reader();
    CliRun r = run({"write", "user", "2", "4", "AAAABBBBCCCCDDDD"});
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.out, "(3Z2 : Memory Overrun, 2  words is written)\n");
    CliRun ok = run({"write", "user", "0", "2", "12345678"});
    EXPECT_EQ(ok.code, 0) << ok.out;
    EXPECT_EQ(ok.out, "(Z2 : 2  words is written)\n");
}

TEST_F(Cli, RefusedFieldsSendNothingAndUseTheUtilitysWords) {
    auto& reader = start_reader();
    struct Case {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {{"write", "epc", "2", "2", "ABCDEF123"},
         "Write data length is greater than the setting length.  Please reset the setting length. "
         "[Length]\n"},
        {{"select", "epc", "0", "61", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}, ""},
        {{"kill", "0", "8"},
         "Recommission Bits field out of the range(0 ~ 7) [Recommission Bits]\n"},
        // Characters that would change the frame: R1,2,3,4 / K00000000,G / ...
        {{"read", "epc", "2,3", "4"},
         "The Address field takes hex digits only, 0-9 and A-F (\",\" is not one). [Address]\n"},
        {{"kill", "0", "G"}, ""},
        {{"lock", "XYZ", "1"}, ""},
        {{"write", "user", "0", "1", "12G4"}, ""},
        {{"read", "--password", "1,2", "epc", "2", "1"}, ""},
    };
    for (const auto& c : cases) {
        CliRun r = run(c.args);
        EXPECT_EQ(r.code, 3) << c.args[0] << ": " << r.err;
        if (!c.text.empty()) {
            EXPECT_EQ(r.err, c.text);
        }
        EXPECT_TRUE(r.out.empty());
    }
    // Refused before any device work: not even a search.
    EXPECT_TRUE(reader.received_commands().empty());
}

TEST_F(Cli, RepeatedInventoryCountsEveryTag) {
    start_reader();
    CliRun r = run({"inventory", "--repeat", "3"});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string last = r.out.substr(r.out.rfind("Cycle 3 of 3\n"));
    std::istringstream lines(last);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line.rfind("TAG", 0), 0u);
    int rows = 0;
    while (std::getline(lines, line)) {
        ++rows;
        EXPECT_EQ(line.front(), 'U');
        EXPECT_EQ(line.substr(line.size() - 1), "3") << line;
    }
    EXPECT_EQ(rows, 4);
}

TEST_F(Cli, TheLogFileHoldsEverySentAndReceivedLine) {
    start_reader();
    const fs::path log = root_ / "Tagwright.log";
    ASSERT_EQ(run({"epc", "--log", log.string()}).code,
              0);  // global options also after the command
    const std::string text = slurp(log);
    std::istringstream lines(text);
    std::string sent, received;
    std::getline(lines, sent);
    std::getline(lines, received);
    EXPECT_NE(sent.find("] [TX] <LF>Q<CR>\r"), std::string::npos) << text;
    EXPECT_NE(received.find("]  Q3000E20000172211006612345601  \r"), std::string::npos) << text;
    EXPECT_EQ(sent[4], '/');  // 2026/12/31 09:03:07:045[host] ...
}

TEST_F(Cli, RemoteControlKeys) {
    start_reader();
    CliRun key = run({"rmc", "green-on"});
    EXPECT_EQ(key.code, 0) << key.err;
    EXPECT_EQ(key.out.substr(0, 1), "M");
}

TEST_F(Cli, UsageMistakesAreFoundBeforeAnyDeviceWork) {
    auto& reader = start_reader();
    const std::string fifo = (root_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string scenario = (root_ / "field.txt").string();
    std::ofstream(scenario) << "tag epc=E2001234\n";
    std::ofstream(root_ / "bad.txt") << "tag tid=1234\n";
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"read", "epc"},
        {"epc", "extra"},
        {"inventory", "--repeat", "0"},
        {"read", "--password", "1", "--select", "epc", "0", "1", "F", "epc", "0", "1"},
        {"--port"},
        {"read", "nosuchbank", "0", "1"},
        {"read", "--select", "nosuchbank", "0", "1", "F", "epc", "0", "1"},
        {"rmc", "nosuchkey"},
        {"--port", "", "epc"},  // an unset variable must not mean "search every port"
        {"discover", "--port", "COM30"},
        {"--log", (root_ / "x.log").string(), "discover"},
        {"--scenario", scenario, "epc"},  // without --simulate
        {"info", "--repeat", "3"},
        {"epc", "--interval", "10"},
        {"--password", "12", "read", "epc", "2", "4"},  // a command's option before it
        {"--log", fifo, "epc"},                         // would hang on open
        {"--log", root_.string(), "epc"},
        {"--log", (root_ / "no/such/folder.log").string(), "epc"},
        {"--simulate", "--scenario", "/dev/zero", "epc"},  // would grow without end
        {"--simulate", "--scenario", fifo, "epc"},
        {"--simulate", "--scenario", root_.string(), "epc"},  // no empty field
        {"--simulate", "--scenario", (root_ / "bad.txt").string(), "epc"},
    };
    for (const auto& args : bad) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        CliRun r = run(args);
        EXPECT_EQ(r.code, 1) << line << r.err;
        EXPECT_EQ(r.err.find("No reader"), std::string::npos) << line << r.err;
        EXPECT_FALSE(r.err.empty()) << line;
        EXPECT_TRUE(r.out.empty()) << line << r.out;
    }
    EXPECT_TRUE(reader.received_commands().empty());
    EXPECT_FALSE(fs::exists(root_ / "no"));

    CliRun help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: tagwright-cli"), std::string::npos);
    EXPECT_NE(help.out.find("Exit codes: 0 success, 1 usage"), std::string::npos);
    CliRun read_help = run({"read", "--help"});
    EXPECT_EQ(read_help.code, 0);
    EXPECT_NE(read_help.out.find("--select BANK ADDR LEN DATA"), std::string::npos);

    CliRun simulated = run({"--simulate", "--scenario", scenario, "epc"});
    EXPECT_EQ(simulated.code, 0) << simulated.err;
    EXPECT_EQ(simulated.out, "1000E2001234\n");
}

TEST_F(Cli, NoTagIsAReaderError) {
    auto& reader = start_reader();
    ASSERT_TRUE(reader.load_scenario(""));
    for (const char* command : {"epc", "tid"}) {
        CliRun r = run({command});
        EXPECT_EQ(r.code, 5) << command;
        EXPECT_EQ(r.err, "No tag answered.\n");
        EXPECT_TRUE(r.out.empty());
    }
    // The simulated field can be emptied through a scenario file too.
    const fs::path empty = root_ / "empty.txt";
    std::ofstream{empty};
    EXPECT_EQ(run({"--simulate", "--scenario", empty.string(), "epc"}).code, 5);
}

TEST_F(Cli, EachInventoryCycleReachesAPipeAndSignalsLeaveNoSimulatorBehind) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(60), "signals");
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE}) {
        SCOPED_TRACE(sig);
        const fs::path tmp = root_ / ("tmp" + std::to_string(sig));
        fs::create_directories(tmp);
        // A long pause after the first cycle: it must arrive before the next.
        uhf_test::RunningProgram program(
            TAGWRIGHT_CLI_PATH,
            {"--simulate", "inventory", "--repeat", "1000", "--interval",
             sig == SIGPIPE ? "20" : "60000"},
            {.env = {"TMPDIR=" + tmp.string()},
             .err_path = (root_ / ("sig" + std::to_string(sig) + ".err")).string()});
        ASSERT_GT(program.pid(), 0);
        const std::string first = program.read_until("Count\n");
        EXPECT_NE(first.find("Cycle 1 of 1000\n"), std::string::npos) << first;
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp), fs::directory_iterator()), 1);
        int ended = -1;
        if (sig == SIGPIPE) {
            program.close_output();  // the next cycle's output has no reader
            ASSERT_TRUE(program.wait_for_end(std::chrono::seconds(30)));
            ended = WIFSIGNALED(program.status()) ? 128 + WTERMSIG(program.status()) : -1;
        } else {
            ended = program.end_with(sig, std::chrono::seconds(30));
        }
        EXPECT_EQ(ended, 128 + sig);
        EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
        // The last line says how the run ended.
        const std::string err = slurp(root_ / ("sig" + std::to_string(sig) + ".err"));
        if (sig != SIGPIPE) {
            EXPECT_EQ(err, "ended by SIG" + std::string(sigabbrev_np(sig)) + "\n");
        }
    }
}

TEST(CliText, RepliesCannotDriveTheTerminal) {
    using tagwright::cli::terminal_text;
    EXPECT_EQ(terminal_text("\nQ3000\r\n"), "Q3000");
    EXPECT_EQ(terminal_text(std::string("A\0B\x1B[2J", 7)), "A\\x00B\\x1B[2J");
    // C1 controls: 0x9B is a one-byte CSI on many terminals, U+009B its UTF-8 form.
    EXPECT_EQ(terminal_text("\x80\x9B"
                            "2J\x9F\xA0\x7F\xC2\x9B"),
              "\\x80\\x9B"
              "2J\\x9F\\xA0\\x7F\\xC2\\x9B");
    EXPECT_EQ(terminal_text("a\r\nb"), "a  b");
    // UTF-8 stays whole, also with bytes 0x80-0x9F inside its sequences;
    // what is not UTF-8 (a cut sequence, an overlong form, a surrogate) is escaped.
    EXPECT_EQ(terminal_text("S\xC5\x99"
                            "ada \xE2\x82\xAC \xF0\x9F\x93\xA6 \xC2\xA0"),
              "S\xC5\x99"
              "ada \xE2\x82\xAC \xF0\x9F\x93\xA6 \xC2\xA0");
    EXPECT_EQ(terminal_text("\xE2\x82 \xC0\xAF \xED\xA0\x80"),
              "\\xE2\\x82 \\xC0\\xAF \\xED\\xA0\\x80");
}

TEST_F(Cli, TheLongPressShowsTheReplyThatWaitedInThePort) {
    auto& reader = start_reader();
    CliRun r = run({"rmc", "pair"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "M0,73,0,37\n");
    EXPECT_EQ(reader.received_commands(), (std::vector<std::string>{"V", "M0,73,0,37"}));
}

TEST_F(Cli, SimulateBringsItsOwnReader) {
    CliRun r = run({"--simulate", "epc"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "3000E20000172211006612345601\n");
}

TEST_F(Cli, TidDecodeNamesTheChipMakerTheModelAndTheIndicators) {
    auto& reader = start_reader();
    CliRun known = run({"tid", "--decode"});
    EXPECT_EQ(known.code, 0) << known.err;
    EXPECT_EQ(known.out,
              "TID: E2003412A0010000\n"
              "Chip maker: Alien Technology (mask designer 003h)\n"
              "Chip model: Higgs 3 (model number 412h)\n"
              "Extended TID: no\nSecurity: no\nFile: no\n");

    ASSERT_TRUE(reader.load_scenario("tag epc=E2001234 tid=E2FFF00012345678\n"));
    CliRun unknown = run({"tid", "--decode"});
    EXPECT_EQ(unknown.code, 0) << unknown.err;
    EXPECT_EQ(unknown.out,
              "TID: E2FFF00012345678\n"
              "Chip maker: mask designer 1FFh\n"
              "Chip model: model 000h\n"
              "Extended TID: yes\nSecurity: yes\nFile: yes\n");

    // Another allocation class: the TID is shown, but there is nothing to decode.
    ASSERT_TRUE(reader.load_scenario("tag epc=E2001234 tid=E0040100AABBCCDD\n"));
    CliRun other = run({"tid", "--decode"});
    EXPECT_EQ(other.code, 3);
    EXPECT_EQ(other.out, "TID: E0040100AABBCCDD\n");
    EXPECT_EQ(other.err, "not a TID of class E2\n");

    ASSERT_TRUE(reader.load_scenario(""));
    CliRun none = run({"tid", "--decode"});
    EXPECT_EQ(none.code, 5);
    EXPECT_EQ(none.err, "No tag answered.\n");

    // A TID bank of two words answers the four asked for with its memory error.
    ASSERT_TRUE(reader.load_scenario("tag epc=E2001234 tid=E2003412\n"));
    CliRun short_bank = run({"tid", "--decode"});
    EXPECT_EQ(short_bank.code, 5);
    EXPECT_EQ(short_bank.out, "");
    EXPECT_EQ(short_bank.err, "(3: Memory Overrun)\n");
    CliRun plain = run({"tid"});
    EXPECT_EQ(plain.code, 5);
    EXPECT_EQ(plain.out, "(3: Memory Overrun)\n");
}

TEST_F(Cli, EpcDecodeNeedsNoReader) {
    auto& reader = start_reader();
    const struct {
        std::vector<std::string> args;
        int code;
        std::string out, err;
    } cases[] = {
        {{"epc-decode", "3074257BF7194E4000001A85"},
         0,
         "urn:epc:id:sgtin:0614141.812345.6789\n",
         ""},
        {{"epc-decode", "355AB1C60003039000000190"}, 0, "urn:epc:id:gid:95100000.12345.400\n", ""},
        {{"epc-decode", "E20000172211006612345601"}, 3, "", "not a known EPC encoding\n"},
        {{"epc-decode", "30,4257BF7194E4000001A85"}, 3, "", "not a known EPC encoding\n"},
    };
    for (const auto& c : cases) {
        CliRun r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1] << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--port", "COM30", "epc-decode", "3074257BF7194E4000001A85"},
          {"--simulate", "epc-decode", "3074257BF7194E4000001A85"},
          {"epc-decode"}}) {
        CliRun r = run(bad);
        EXPECT_EQ(r.code, 1) << bad[0];
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_TRUE(reader.received_commands().empty());
}

TEST_F(Cli, WriteVerifyReadsTheWordsBackWithTheSamePreProcess) {
    auto& reader = start_reader();
    ASSERT_TRUE(
        reader.load_scenario("tag epc=E2001234 user=00000000 access=12345678 lock=user:locked\n"));
    CliRun ok = run({"write", "--verify", "--password", "12345678", "user", "0", "1", "cafe"});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, "(Z1 : 1  words is written)\nVerified: read back CAFE\n");
    EXPECT_EQ(reader.received_commands(),
              (std::vector<std::string>{"V", "P12345678", "W3,0,1,CAFE", "P12345678", "R3,0,1"}));

    // A tag that answers the write as done but keeps its old data: only the
    // read-back shows it.
    ASSERT_TRUE(reader.load_scenario("tag epc=E2001234 user=11112222 keeps_old=yes\n"));
    EXPECT_EQ(run({"write", "user", "0", "2", "CAFE"}).code, 0);
    const std::vector<std::string> select = {"--select", "epc", "20", "20", "E2001234"};
    std::vector<std::string> args = {"write", "--verify"};
    args.insert(args.end(), select.begin(), select.end());
    for (const char* a : {"user", "0", "2", "CAFE"}) args.push_back(a);
    CliRun stale = run(args);
    EXPECT_EQ(stale.code, 5);
    EXPECT_EQ(stale.out, "(Z2 : 2  words is written)\n");
    EXPECT_NE(stale.err.find("verify failed: wrote CAFE0000, read 11112222\n"), std::string::npos)
        << stale.err;
    const auto commands = reader.received_commands();
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(commands.end() - 4, commands.end()),
              (std::vector<std::string>{"T1,20,20,E2001234", "W3,0,2,CAFE0000", "T1,20,20,E2001234",
                                        "R3,0,2"}));

    // Unplugged once the write is answered: the command line's words, not
    // the link's message box text.
    ASSERT_TRUE(reader.load_scenario("tag epc=E2001234 user=11112222\n"));
    const size_t before = reader.received_commands().size();
    std::thread unplug([&] {
        for (int i = 0; i < 500 && reader.received_commands().size() < before + 2; ++i)
            platform::sleep_ms(5);
        platform::sleep_ms(50);
        reader.unplug();
    });
    CliRun gone = run({"write", "--verify", "user", "0", "1", "CAFE"});
    unplug.join();
    reader.plug_in();
    EXPECT_EQ(gone.code, 4);
    EXPECT_EQ(gone.err,
              "verify failed: the reader's port went away before the words were read back\n");
}

TEST_F(Cli, WatchDrawsAStatusLineOnATerminalAndNothingIntoAPipeOrFile) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(60), "watch");
    start_reader();
    const std::vector<std::string> args = {"inventory",  "--repeat", "3",
                                           "--interval", "300",      "--watch"};
    char buf[4096];
    // Terminal widths: unknown (taken as 80), narrow, wide.
    for (const unsigned short columns : {0, 40, 200}) {
        SCOPED_TRACE(columns);
        auto terminal = platform::serial::Pty::create();
        ASSERT_TRUE(terminal);
        winsize size{};
        size.ws_col = columns;
        size.ws_row = 24;
        ASSERT_EQ(::ioctl(terminal->master_fd(), TIOCSWINSZ, &size), 0);
        std::string out;
        {
            uhf_test::RunningProgram program(TAGWRIGHT_CLI_PATH, args,
                                             {.err_path = terminal->slave_path()});
            out = program.read_until("Cycle 3 of 3\n");
            ASSERT_TRUE(program.wait_for_end(std::chrono::seconds(30)));
            EXPECT_EQ(WEXITSTATUS(program.status()), 0);
        }
        std::string shown;
        for (long n; (n = terminal->read(buf, sizeof buf, 300)) > 0;)
            shown.append(buf, static_cast<size_t>(n));
        EXPECT_EQ(out.find("cycle"), std::string::npos);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), '\n');  // the shell's prompt starts on a line of its own
        // Drawn over in place, never blanked: the table goes elsewhere.
        EXPECT_EQ(shown.find("\r\x1b[K"), std::string::npos) << shown;
        // Each drawing fits the width (one column to spare), so nothing wraps.
        const size_t width = columns == 0 ? 80 : columns;
        size_t drawings = 0;
        for (size_t at = 0; (at = shown.find('\r', at)) != std::string::npos; ++at, ++drawings) {
            const size_t end = shown.find("\x1b[K", at);
            ASSERT_NE(end, std::string::npos) << shown;
            EXPECT_LT(end - at - 1, width) << shown.substr(at, end - at);
        }
        EXPECT_GE(drawings, 3u);
        if (columns == 200) {
            EXPECT_NE(shown.find("\rcycle 1 of 3, 4 unique tags, 4 reads in the last second, 4 "
                                 "reads, 0:00:0"),
                      std::string::npos)
                << shown;
            EXPECT_NE(shown.find("\rcycle 3 of 3, 4 unique tags, "), std::string::npos) << shown;
            EXPECT_NE(shown.find(" reads in the last second, 12 reads, 0:00:0"), std::string::npos)
                << shown;
        }
    }

    // Standard error on a pipe or in a file: not a byte of the line.
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    {
        uhf_test::RunningProgram program(TAGWRIGHT_CLI_PATH, args, {.err_fd = pipe_fds[1]});
        ::close(pipe_fds[1]);
        program.read_until("Cycle 3 of 3\n");
        ASSERT_TRUE(program.wait_for_end(std::chrono::seconds(30)));
    }
    std::string piped;
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
        piped.append(buf, static_cast<size_t>(n));
    ::close(pipe_fds[0]);
    EXPECT_EQ(piped, "");
    CliRun in_file = run(args);
    EXPECT_EQ(in_file.code, 0);
    EXPECT_EQ(in_file.err, "");
}

TEST_F(Cli, ReconnectWaitsForTheSameReaderAndKeepsTheCounts) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(90), "reconnect");
    auto& reader = start_reader();
    const fs::path err = root_ / "reconnect.err";
    std::ofstream{err};
    auto said = [&](const std::string& text) { return shows_within(err, text); };
    // The port goes away (searched again), then the reader goes silent on
    // its named port.
    const struct {
        std::vector<std::string> global;
        bool unplug;
    } cases[] = {{{}, true}, {{"--port", "COM30"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unplug ? "unplugged" : "silent");
        std::ofstream{err, std::ios::trunc};
        std::vector<std::string> args = c.global;
        for (const char* a : {"inventory", "--repeat", "6", "--interval", "200", "--reconnect"})
            args.push_back(a);
        uhf_test::RunningProgram program(TAGWRIGHT_CLI_PATH, args, {.err_path = err.string()});
        std::string out = program.read_until("Cycle 2 of 6\n");
        if (c.unplug) {
            ASSERT_TRUE(reader.unplug());
        } else {
            reader.set_fault(sim::UhfReaderFault::Silence);
        }
        ASSERT_TRUE(said("reader lost\n")) << slurp(err);
        // Lost means waiting, however long the reader stays away.
        platform::sleep_ms(700);
        EXPECT_EQ(slurp(err).find("reader back"), std::string::npos);
        if (c.unplug) {
            ASSERT_TRUE(reader.plug_in());
        } else {
            reader.set_fault(sim::UhfReaderFault::None);
        }
        out += program.read_until("Cycle 6 of 6\n");
        out += program.read_until("\x01");  // to the end
        ASSERT_TRUE(program.wait_for_end(std::chrono::seconds(30)));
        EXPECT_TRUE(WIFEXITED(program.status()) && WEXITSTATUS(program.status()) == 0)
            << slurp(err);
        // The two lines say it all: no message box text of the link.
        EXPECT_EQ(slurp(err), "reader lost\nreader back\n");
        // One cycle went unanswered; the others counted on from where they were.
        const std::string last = out.substr(out.rfind("Cycle 6 of 6\n"));
        EXPECT_NE(last.find("U3000E20000172211006612345601  5\n"), std::string::npos) << out;
    }
}

TEST_F(Cli, InventoryDecodeAddsTheUriToCsvAndJsonRecords) {
    auto& reader = start_reader();
    ASSERT_TRUE(reader.load_scenario("tag epc=3074257BF7194E4000001A85\ntag epc=E2001234\n"));
    CliRun csv = run({"inventory", "--format", "csv", "--decode"});
    EXPECT_EQ(csv.code, 0) << csv.err;
    std::istringstream lines(csv.out);
    std::string header, sgtin, plain;
    std::getline(lines, header);
    std::getline(lines, sgtin);
    std::getline(lines, plain);
    EXPECT_EQ(header, "time,cycle,port,reader_id,tag,pc,epc,count,uri");
    EXPECT_EQ(sgtin.substr(sgtin.find(",3074257BF7194E4000001A85,")),
              ",3074257BF7194E4000001A85,1,urn:epc:id:sgtin:0614141.812345.6789");
    EXPECT_EQ(plain.substr(plain.rfind(",E2001234,")), ",E2001234,1,");

    CliRun json = run({"inventory", "--format", "jsonl", "--decode"});
    EXPECT_EQ(json.code, 0) << json.err;
    EXPECT_NE(json.out.find("\"count\":1,\"uri\":\"urn:epc:id:sgtin:0614141.812345.6789\"}\n"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"epc\":\"E2001234\",\"count\":1,\"uri\":\"\"}\n"), std::string::npos)
        << json.out;
    // Without --decode the records keep their fields; the table has none to add.
    EXPECT_EQ(run({"inventory", "--format", "jsonl"}).out.find("uri"), std::string::npos);
    EXPECT_EQ(run({"inventory", "--decode"}).code, 1);
}

TEST_F(Cli, HelpNamesEveryOptionOfTheCommands) {
    const struct {
        const char* command;
        std::vector<std::string> options;
    } cases[] = {
        {"inventory", {"--repeat", "--interval", "--watch", "--reconnect", "--decode"}},
        {"tid", {"--decode"}},
        {"write", {"--password", "--select", "--verify"}},
        {"epc-decode", {"HEX"}},
    };
    for (const auto& c : cases) {
        CliRun help = run({c.command, "--help"});
        EXPECT_EQ(help.code, 0);
        for (const auto& option : c.options)
            EXPECT_NE(help.out.find(option), std::string::npos) << c.command << " " << option;
    }
    EXPECT_NE(run({"--help"}).out.find("  epc-decode HEX\n"), std::string::npos);
}

TEST_F(Cli, ReconnectTakesOnlyItsOwnReaderBack) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(90), "reconnect to another");
    auto& reader = start_reader();
    const fs::path err = root_ / "other.err";
    auto said = [&](const std::string& text) { return shows_within(err, text); };
    uhf_test::RunningProgram program(
        TAGWRIGHT_CLI_PATH, {"inventory", "--repeat", "4", "--interval", "200", "--reconnect"},
        {.err_path = err.string()});
    program.read_until("Cycle 1 of 4\n");
    reader.stop();
    ASSERT_TRUE(said("reader lost\n")) << slurp(err);

    sim::UhfReaderSimOptions options;
    options.port_name = "COM30";
    options.reader_id = "OTHER0001";
    sim::UhfReaderSim stranger(options);
    ASSERT_TRUE(stranger.start());
    ASSERT_TRUE(said("another reader (SOTHER0001) answered on COM30; waiting for SSIM00001\n"))
        << slurp(err);
    stranger.stop();

    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    program.read_until("Cycle 4 of 4\n");
    EXPECT_EQ(program.wait(), 0) << slurp(err);
    EXPECT_NE(slurp(err).find("reader back\n"), std::string::npos) << slurp(err);
}

TEST_F(Cli, ReconnectSearchesPastAnotherReaderByTheBytesOfItsId) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(90), "reconnect past another");
    // Ours says "A<CR>B"; the stranger on the port the search tries first
    // says "A B", which reads the same on a terminal.
    sim::UhfReaderSimOptions options;
    options.port_name = "COM30";
    options.reader_id = "A\rB";
    sim::UhfReaderSim ours(options);
    ASSERT_TRUE(ours.start());
    const fs::path err = root_ / "past.err";
    auto said = [&](const std::string& text) { return shows_within(err, text); };
    uhf_test::RunningProgram program(
        TAGWRIGHT_CLI_PATH, {"inventory", "--repeat", "4", "--interval", "200", "--reconnect"},
        {.err_path = err.string()});
    std::string out = program.read_until("Cycle 1 of 4\n");
    ASSERT_TRUE(ours.unplug());
    ASSERT_TRUE(said("reader lost\n")) << slurp(err);

    options.port_name = "COM29";
    options.reader_id = "A B";
    options.scenario_text = "tag epc=E2009999\n";
    sim::UhfReaderSim stranger(options);
    ASSERT_TRUE(stranger.start());
    ASSERT_TRUE(said("another reader (SA B) answered on COM29; waiting for SA B\n")) << slurp(err);
    ASSERT_TRUE(ours.plug_in());
    out += program.read_until("Cycle 4 of 4\n");
    out += program.read_until("\x01");
    EXPECT_EQ(program.wait(), 0) << slurp(err);
    EXPECT_NE(slurp(err).find("reader back\n"), std::string::npos) << slurp(err);
    EXPECT_EQ(out.find("E2009999"), std::string::npos) << out;  // nothing of the stranger's field
    stranger.stop();
}
