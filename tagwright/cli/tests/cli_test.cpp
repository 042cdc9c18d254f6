// tagwright-cli as a user runs it, against a simulated reader that this test
// holds: the program finds it through the port map like a plugged-in reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/private_device_folders.h"
#include "platform/system.h"
#include "sim/uhf_reader_sim.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct CliRun {
    int code = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    CliRun run(std::vector<std::string> args) {
        args.insert(args.begin(), TAGWRIGHT_CLI_PATH);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path out = root_ / "out", err = root_ / "err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        pid_t pid = 0;
        CliRun r;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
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
    CliRun r = run({"--password", "12", "read", "epc", "2", "4"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "RE200001722110066\n");
    EXPECT_EQ(reader.received_commands(), (std::vector<std::string>{"V", "P00000012", "R1,2,4"}));
}

TEST_F(Cli, WriteToLockedMemoryAfterSelectShowsTheErrorText) {
    auto& reader = start_reader();
    CliRun r = run({"--select", "epc", "20", "60", "E20000172211006612345602", "write", "user", "0",
                    "1", "a"});
    EXPECT_EQ(r.code, 5) << r.err;
    EXPECT_EQ(r.out, "(4: Memory Locked)\n");
    EXPECT_EQ(reader.received_commands(),
              (std::vector<std::string>{"V", "T1,20,60,E20000172211006612345602", "W3,0,1,A000"}));
}

TEST_F(Cli, ARefusedSelectPreProcessStillLetsTheReadGoOn) {
    auto& reader = start_reader();
    CliRun r = run({"--select", "epc", "0", "61", "AB", "read", "epc", "2", "4"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("[Bit Length]"), std::string::npos) << r.err;
    EXPECT_EQ(reader.received_commands(), (std::vector<std::string>{"V", "R1,2,4"}));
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
        {{"read", "nosuchbank", "0", "1"}, ""},
    };
    for (const auto& c : cases) {
        CliRun r = run(c.args);
        EXPECT_EQ(r.code, 3) << c.args[0] << ": " << r.err;
        if (!c.text.empty()) {
            EXPECT_EQ(r.err, c.text);
        }
        EXPECT_TRUE(r.out.empty());
    }
    // Only the version checks of the searches reached the reader.
    for (const auto& command : reader.received_commands()) EXPECT_EQ(command, "V");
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
    ASSERT_EQ(run({"--log", log.string(), "epc"}).code, 0);
    const std::string text = slurp(log);
    std::istringstream lines(text);
    std::string sent, received;
    std::getline(lines, sent);
    std::getline(lines, received);
    EXPECT_NE(sent.find("] [TX] <LF>Q<CR>\r"), std::string::npos) << text;
    EXPECT_NE(received.find("]  Q3000E20000172211006612345601  \r"), std::string::npos) << text;
    EXPECT_EQ(sent[4], '/');  // 2026/12/31 09:03:07:045[host] ...
}

TEST_F(Cli, RemoteControlKeysAndUsageErrors) {
    start_reader();
    CliRun key = run({"rmc", "green-on"});
    EXPECT_EQ(key.code, 0) << key.err;
    EXPECT_EQ(key.out.substr(0, 1), "M");
    EXPECT_EQ(run({"rmc", "nosuchkey"}).code, 1);

    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"read", "epc"},
        {"inventory", "--repeat", "0"},
        {"--password", "1", "--select", "epc", "0", "1", "F", "read", "epc", "0", "1"},
        {"--port"},
    };
    for (const auto& args : bad) EXPECT_EQ(run(args).code, 1);
    CliRun help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: tagwright-cli"), std::string::npos);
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
