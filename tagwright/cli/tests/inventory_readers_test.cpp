// tagwright-cli inventory on several simulated readers at once, each on its
// own pty: one table per reader, the records of all of them through one
// writer, a reader lost while the others go on, --all-readers and the watch
// lines.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <map>
#include <regex>

#include "cli_process.h"
#include "platform/pty.h"
#include "sim/uhf_reader_sim.h"
#include "uhf_test/support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tagwright_cli_test::CliProcess;
using tagwright_cli_test::lines_of;
using tagwright_cli_test::slurp;

namespace {

class InventoryReaders : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folders_.ok()); }
    // Reader n (1, 2, ...) on COM3n, reader ID Rn; its field holds n tags.
    sim::UhfReaderSim& add_reader(int n, sim::UhfReaderFault fault = sim::UhfReaderFault::None) {
        sim::UhfReaderSimOptions options;
        options.port_name = "COM3" + std::to_string(n);
        options.reader_id = "R" + std::to_string(n);
        options.fault = fault;
        for (int t = 0; t < n; ++t)
            options.scenario_text += "tag epc=E2000017221100661234560" + std::to_string(t) + "\n";
        readers_.push_back(std::make_unique<sim::UhfReaderSim>(options));
        std::string error;
        EXPECT_TRUE(readers_.back()->start(&error)) << error;
        return *readers_.back();
    }
    static std::vector<std::string> ports(int count) {
        std::vector<std::string> args;
        for (int n = 1; n <= count; ++n) {
            args.push_back("--port");
            args.push_back("COM3" + std::to_string(n));
        }
        return args;
    }
    static std::vector<std::string> operator_plus(std::vector<std::string> a,
                                                  const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    uhf_test::Watchdog watchdog_{90s, "inventory readers"};
    platform::PrivateDeviceFolders folders_{"tagwright-readers-test"};
    const fs::path root_ = folders_.root();
    std::vector<std::unique_ptr<sim::UhfReaderSim>> readers_;
};

// Records per port of a CSV text; every line must be a whole record.
std::map<std::string, std::vector<std::string>> csv_by_port(const std::string& text) {
    static const std::regex row(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z,(\d+),(COM3\d),S(R\d),U3000(E2000017221100661234560\d),3000,\4,\d+)");
    std::map<std::string, std::vector<std::string>> out;
    const auto lines = lines_of(text);
    EXPECT_FALSE(lines.empty());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(lines[i], m, row)) << lines[i];
        if (m.empty()) continue;
        EXPECT_EQ(m[2].str().back(), m[3].str().back()) << lines[i];  // the port's own reader
        out[m[2]].push_back(m[1]);
    }
    return out;
}

TEST_F(InventoryReaders, EachReaderHasItsTableAndItsRecordsAndOneHeaderServesAll) {
    for (int n = 1; n <= 3; ++n) add_reader(n);
    CliProcess table(root_, operator_plus({"inventory", "--repeat", "2"}, ports(3)), {}, "table");
    ASSERT_EQ(table.wait(), 0) << table.err();
    EXPECT_EQ(table.err(), "");
    const std::string out = table.out();
    for (int n = 1; n <= 3; ++n) {
        // The last table of reader n: its own n tags, each counted twice.
        const std::string heading =
            "COM3" + std::to_string(n) + ", reader SR" + std::to_string(n) + ": cycle 2 of 2\n";
        const auto at = out.find(heading);
        ASSERT_NE(at, std::string::npos) << out;
        const auto rows = lines_of(out.substr(at + heading.size()));
        ASSERT_GT(rows.size(), static_cast<std::size_t>(n)) << out;
        EXPECT_EQ(rows[0], "TAG                            Count");
        for (int t = 1; t <= n; ++t)
            EXPECT_EQ(rows[t], "U3000E2000017221100661234560" + std::to_string(t - 1) + "  2");
        if (rows.size() > static_cast<std::size_t>(n) + 1) {
            EXPECT_EQ(rows[n + 1].rfind("COM3", 0), 0u) << "a table of another reader follows";
        }
    }

    // CSV: one header, whole lines, every cycle of every reader.
    CliProcess csv(root_,
                   operator_plus({"inventory", "--repeat", "5", "--format", "csv"}, ports(3)), {},
                   "csv");
    ASSERT_EQ(csv.wait(), 0) << csv.err();
    EXPECT_EQ(lines_of(csv.out())[0], "time,cycle,port,reader_id,tag,pc,epc,count");
    const auto by_port = csv_by_port(csv.out());
    ASSERT_EQ(by_port.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const auto& cycles = by_port.at("COM3" + std::to_string(n));
        EXPECT_EQ(cycles.size(), 5u * static_cast<std::size_t>(n));
        EXPECT_EQ(cycles.back(), "5");
    }
}

TEST_F(InventoryReaders, OutputFileTakesEveryReadersRecordsUnderOneHeader) {
    for (int n = 1; n <= 3; ++n) add_reader(n);
    const fs::path file = root_ / "reads.csv";
    for (int run = 0; run < 2; ++run) {
        CliProcess cli(root_,
                       operator_plus({"inventory", "--repeat", "4", "--format", "csv", "--output",
                                      file.string()},
                                     ports(3)),
                       {}, "run" + std::to_string(run));
        ASSERT_EQ(cli.wait(), 0) << cli.err();
        EXPECT_EQ(cli.out(), "");
    }
    const std::string text = slurp(file);
    EXPECT_EQ(lines_of(text)[0], "time,cycle,port,reader_id,tag,pc,epc,count");
    // The log names the port of each line.
    const fs::path log = root_ / "readers.log";
    CliProcess logged(root_, operator_plus({"--log", log.string(), "inventory"}, ports(2)), {},
                      "log");
    ASSERT_EQ(logged.wait(), 0) << logged.err();
    for (const char* port : {"COM31: ", "COM32: "})
        EXPECT_NE(slurp(log).find(port), std::string::npos) << slurp(log);
    const auto by_port = csv_by_port(text);  // a second header would not match a record
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(by_port.at("COM3" + std::to_string(n)).size(),
                  2u * 4u * static_cast<std::size_t>(n));
}

TEST_F(InventoryReaders, AReaderLostNeverStopsTheOthersAndTheRunSaysWhichPort) {
    add_reader(1);
    auto& lost = add_reader(2);
    add_reader(3);
    CliProcess cli(
        root_, operator_plus({"inventory", "--repeat", "8", "--interval", "150", "--format", "csv"},
                             ports(3)));
    ASSERT_TRUE(
        uhf_test::eventually([&] { return cli.out().find(",COM32,") != std::string::npos; }, 20s));
    lost.unplug();
    ASSERT_EQ(cli.wait(), 4) << cli.err();
    const auto by_port = csv_by_port(cli.out());
    EXPECT_EQ(by_port.at("COM31").size(), 8u);
    EXPECT_EQ(by_port.at("COM33").size(), 3u * 8u);
    EXPECT_LT(by_port.at("COM32").size(), 2u * 8u);
    const std::string err = cli.err();
    EXPECT_NE(err.find("COM32: the reader is gone; its inventory stops.\n"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("COM31"), std::string::npos) << err;
    EXPECT_EQ(lines_of(err).back(), "tagwright-cli: 2 of 3 readers ran every cycle.") << err;
}

TEST_F(InventoryReaders, OutputThatCannotBeWrittenEndsTheRunAndSaysWhy) {
    add_reader(1);
    add_reader(2);
    const fs::path err = root_ / "full.err";
    for (const char* format : {"table", "csv"}) {
        SCOPED_TRACE(format);
        uhf_test::RunningProgram program(
            TAGWRIGHT_CLI_PATH,
            operator_plus({"inventory", "--repeat", "3", "--format", format}, ports(2)),
            {.out_path = "/dev/full", .err_path = err.string()});
        ASSERT_TRUE(program.wait_for_end(30s));
        EXPECT_EQ(WEXITSTATUS(program.status()), 4);
        const auto lines = lines_of(slurp(err));
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find("No space left on device"), std::string::npos) << slurp(err);
        fs::remove(err);
    }
}

TEST_F(InventoryReaders, ReconnectWaitsForTheLostReaderAloneAndItsCountsGoOn) {
    add_reader(1);
    auto& lost = add_reader(2);
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all);
        std::vector<std::string> args = {"inventory",  "--repeat", "10",
                                         "--interval", "200",      "--reconnect"};
        args = operator_plus(args, all ? std::vector<std::string>{"--all-readers"} : ports(2));
        CliProcess cli(root_, args, {}, all ? "all" : "ports");
        ASSERT_TRUE(uhf_test::eventually(
            [&] { return cli.out().find("COM32, reader SR2: cycle 2 of 10") != std::string::npos; },
            20s));
        lost.unplug();
        ASSERT_TRUE(uhf_test::eventually(
            [&] { return cli.err().find("COM32: reader lost\n") != std::string::npos; }, 20s));
        ASSERT_TRUE(lost.plug_in());
        // One cycle of reader 2 went unanswered: the run says so in its end.
        ASSERT_EQ(cli.wait(), 4) << cli.err();
        const std::string out = cli.out();
        EXPECT_NE(
            out.find("COM31, reader SR1: cycle 10 of 10\nTAG                            Count\n"
                     "U3000E20000172211006612345600  10\n"),
            std::string::npos)
            << out;
        // The counts of reader 2 went on from where they were.
        EXPECT_NE(
            out.find("COM32, reader SR2: cycle 10 of 10\nTAG                            Count\n"
                     "U3000E20000172211006612345600  9\n"),
            std::string::npos)
            << out;
        const auto err = lines_of(cli.err());
        EXPECT_EQ(err, (std::vector<std::string>{
                           "COM32: reader lost", "COM32: reader back",
                           "tagwright-cli: COM32: 9 of 10 cycles answered in whole.",
                           "tagwright-cli: 1 of 2 readers ran every cycle."}));
    }
}

TEST_F(InventoryReaders, AllReadersTakesEveryPortWhoseReaderAnswers) {
    CliProcess none(root_, {"inventory", "--all-readers"}, {}, "none");
    EXPECT_EQ(none.wait(), 2);
    EXPECT_EQ(none.err(), "No reader answered on any port of the port map (0 ports tried).\n");

    add_reader(1);
    add_reader(2, sim::UhfReaderFault::Silence);  // a port of the map, no reader answers
    add_reader(3);
    CliProcess cli(root_, {"inventory", "--all-readers", "--format", "csv"});
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    EXPECT_EQ(cli.err(), "");
    const auto by_port = csv_by_port(cli.out());
    EXPECT_EQ(by_port.size(), 2u);
    EXPECT_EQ(by_port.count("COM31"), 1u);
    EXPECT_EQ(by_port.count("COM33"), 1u);

    // Named, the silent one is a failure of the run.
    CliProcess named(root_, operator_plus({"inventory"}, ports(3)), {}, "named");
    EXPECT_EQ(named.wait(), 4);
    const auto err = lines_of(named.err());
    ASSERT_EQ(err.size(), 2u) << named.err();
    EXPECT_EQ(err[0], "tagwright-cli: COM32: no reader answered the version command");
    EXPECT_EQ(err[1], "tagwright-cli: 2 of 3 readers ran every cycle.");
}

TEST_F(InventoryReaders, OptionsThatDoNotFitSeveralReadersAreRefusedBeforeAnyPortIsUsed) {
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"inventory", "--port", "COM31", "--port", "COM31"}, "--port COM31 is named twice."},
        {{"inventory", "--all-readers", "--port", "COM31"}, "--port does not apply."},
        {{"epc", "--port", "COM31", "--port", "COM32"}, "epc takes one --port"},
        {{"--simulate", "inventory", "--port", "COM31", "--port", "COM32"},
         "--simulate starts one reader"},
        {{"inventory", "--port", "COM31", "--port", ""}, "--port names no port"},
    };
    auto& reader = add_reader(1);
    for (const auto& c : cases) {
        CliProcess cli(root_, c.args, {}, "refused");
        EXPECT_EQ(cli.wait(), 1) << c.says;
        EXPECT_NE(cli.err().find(c.says), std::string::npos) << cli.err();
    }
    EXPECT_TRUE(reader.received_commands().empty());
}

TEST_F(InventoryReaders, WatchShowsOneLinePerReaderDrawnInPlaceWithinTheWidth) {
    add_reader(1);
    add_reader(2);
    auto terminal = platform::serial::Pty::create();
    ASSERT_TRUE(terminal);
    winsize size{};
    size.ws_col = 60;
    size.ws_row = 24;
    ASSERT_EQ(::ioctl(terminal->master_fd(), TIOCSWINSZ, &size), 0);
    const std::vector<std::string> args =
        operator_plus({"inventory", "--repeat", "3", "--interval", "300", "--watch"}, ports(2));
    std::string out;
    {
        uhf_test::RunningProgram program(TAGWRIGHT_CLI_PATH, args,
                                         {.err_path = terminal->slave_path()});
        out = program.read_until(std::string(1, '\0'));  // all of it, to the end
        ASSERT_TRUE(program.wait_for_end(30s));
        EXPECT_EQ(WEXITSTATUS(program.status()), 0);
    }
    std::string shown;
    char buf[4096];
    for (long n; (n = terminal->read(buf, sizeof buf, 300)) > 0;)
        shown.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(out.find("unique tags"), std::string::npos);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), '\n');
    // Each redraw goes back up to the first reader's line and writes both.
    EXPECT_NE(shown.find("\r\x1b[1ACOM31: cycle "), std::string::npos) << shown;
    EXPECT_NE(shown.find("COM31: cycle 3 of 3, 1 unique tags, "), std::string::npos) << shown;
    EXPECT_NE(shown.find("COM32: cycle 3 of 3, 2 unique tags, "), std::string::npos) << shown;
    // Every line fits the width with a column to spare.
    static const std::regex line(R"((COM3\d: [^\x1b\r\n]*)\x1b\[K)");
    std::size_t lines = 0;
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), line);
         it != std::sregex_iterator(); ++it, ++lines)
        EXPECT_LT((*it)[1].length(), 60) << (*it)[1];
    EXPECT_GE(lines, 6u);
}

}  // namespace
