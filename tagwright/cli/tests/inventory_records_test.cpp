// tagwright-cli inventory --format csv|jsonl and --output against a simulated
// reader: one record per tag and cycle, each cycle out as it ends, files
// appended, and every mistake in the options found before the port is used.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <regex>

#include "cli_process.h"
#include "sim/uhf_reader_sim.h"
#include "uhf_test/support.h"

namespace fs = std::filesystem;
using tagwright_cli_test::CliProcess;
using tagwright_cli_test::lines_of;
using tagwright_cli_test::slurp;

namespace {

constexpr const char* kTags[] = {
    "U3000E20000172211006612345601",
    "U3000E20000172211006612345602",
    "U3000E20000172211006612345603",
    "U30003005FB63AC1F3841EC880467",
};

class InventoryRecords : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folders_.ok()); }
    sim::UhfReaderSim& start_reader(const std::string& reader_id = "SIM00001") {
        reader_ = tagwright_cli_test::start_reader_sim(reader_id);
        return *reader_;
    }
    uhf_test::Watchdog watchdog_{std::chrono::seconds(60), "inventory records"};
    platform::PrivateDeviceFolders folders_{"tagwright-records-test"};
    const fs::path root_ = folders_.root();
    std::unique_ptr<sim::UhfReaderSim> reader_;
};

TEST_F(InventoryRecords, CsvHasTheHeaderThenOneLinePerTagAndCycle) {
    start_reader();
    CliProcess cli(root_, {"inventory", "--repeat", "2", "--format", "csv"});
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    const auto lines = lines_of(cli.out());
    ASSERT_EQ(lines.size(), 9u) << cli.out();
    EXPECT_EQ(lines[0], "time,cycle,port,reader_id,tag,pc,epc,count");
    const std::regex row(
        R"((\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z),(\d),COM30,SSIM00001,(U(\w{4})(\w+)),(\w*),(\w*),(\d))");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, row)) << lines[i];
        const int cycle = i <= 4 ? 1 : 2;
        EXPECT_EQ(m[2], std::to_string(cycle));
        EXPECT_EQ(m[3], kTags[(i - 1) % 4]);
        EXPECT_EQ(m[6], m[4]);  // pc
        EXPECT_EQ(m[7], m[5]);  // epc: the PC announces all 6 words
        EXPECT_EQ(m[8], std::to_string(cycle));
    }
}

TEST_F(InventoryRecords, JsonLinesCarryTheSameFieldsWithNumbersAsNumbers) {
    start_reader();
    CliProcess cli(root_, {"inventory", "--format", "jsonl"});
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    const auto lines = lines_of(cli.out());
    ASSERT_EQ(lines.size(), 4u) << cli.out();
    const std::regex object(
        R"(\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","cycle":1,"port":"COM30",)"
        R"("reader_id":"SSIM00001","tag":"U3000E20000172211006612345602","pc":"3000",)"
        R"("epc":"E20000172211006612345602","count":1\})");
    EXPECT_TRUE(std::regex_match(lines[1], object)) << lines[1];
}

TEST_F(InventoryRecords, AReaderIdWithCommaQuoteBackslashAndControlBytesKeepsEachLineWhole) {
    start_reader("R,\"7\"\\\x01");
    CliProcess csv(root_, {"inventory", "--format", "csv"}, {}, "csv");
    ASSERT_EQ(csv.wait(), 0) << csv.err();
    const auto csv_lines = lines_of(csv.out());
    ASSERT_EQ(csv_lines.size(), 5u);
    EXPECT_NE(csv_lines[1].find(",COM30,\"SR,\"\"7\"\"\\\x01\",U3000"), std::string::npos)
        << csv_lines[1];

    CliProcess json(root_, {"inventory", "--format", "jsonl"}, {}, "json");
    ASSERT_EQ(json.wait(), 0) << json.err();
    const auto json_lines = lines_of(json.out());
    ASSERT_EQ(json_lines.size(), 4u);
    EXPECT_NE(json_lines[0].find(R"("reader_id":"SR,\"7\"\\\u0001",)"), std::string::npos)
        << json_lines[0];
}

TEST_F(InventoryRecords, OutputAppendsAndACsvFileGetsItsHeaderOnce) {
    start_reader();
    const fs::path csv = root_ / "reads.csv";
    for (int run = 0; run < 2; ++run) {
        CliProcess cli(root_, {"inventory", "--format", "csv", "--output", csv.string()});
        ASSERT_EQ(cli.wait(), 0) << cli.err();
        EXPECT_EQ(cli.out(), "");  // the records went to the file instead
    }
    const auto lines = lines_of(slurp(csv));
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "time,cycle,port,reader_id,tag,pc,epc,count");
    EXPECT_EQ(lines[5].find("time"), std::string::npos);

    const fs::path jsonl = root_ / "reads.jsonl";
    std::ofstream(jsonl) << "{\"earlier\":true}\n";
    CliProcess cli(root_, {"inventory", "--format", "jsonl", "--output", jsonl.string()});
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    const auto json_lines = lines_of(slurp(jsonl));
    ASSERT_EQ(json_lines.size(), 5u);
    EXPECT_EQ(json_lines[0], "{\"earlier\":true}");
}

TEST_F(InventoryRecords, TheReaderIdIsAskedOnceWhateverNeedsIt) {
    auto& reader = start_reader();
    const auto id_questions = [&] {
        const auto seen = reader.received_commands();
        return std::count(seen.begin(), seen.end(), "S");
    };
    const std::vector<std::string> cases[] = {
        {"--format", "jsonl"},
        {"--reconnect"},
        {"--reconnect", "--format", "jsonl"},
    };
    int n = 0;
    for (const auto& flags : cases) {
        const auto before = id_questions();
        std::vector<std::string> args = {"inventory"};
        args.insert(args.end(), flags.begin(), flags.end());
        CliProcess cli(root_, args, {}, "ids" + std::to_string(n++));
        ASSERT_EQ(cli.wait(), 0) << cli.err();
        EXPECT_EQ(id_questions() - before, 1) << flags.back();
        if (flags.back() == "jsonl") {
            EXPECT_NE(cli.out().find(R"("reader_id":"SSIM00001")"), std::string::npos) << cli.out();
        }
    }
}

TEST_F(InventoryRecords, ACsvFileUnderAnotherHeaderIsRefusedBeforeThePortIsUsed) {
    auto& reader = start_reader();
    const std::string plain = "time,cycle,port,reader_id,tag,pc,epc,count";
    const std::string decoded = plain + ",uri";
    struct Case {
        std::string file_header;
        std::vector<std::string> flags;
        std::string run_header;
    } cases[] = {
        {decoded, {}, plain},
        {plain, {"--decode"}, decoded},
        {"{\"earlier\":true}", {}, plain},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path csv = root_ / ("mixed" + std::to_string(n) + ".csv");
        const std::string before = c.file_header + "\nsome,earlier,row\n";
        std::ofstream(csv) << before;
        std::vector<std::string> args = {"inventory", "--format", "csv", "--output", csv.string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        CliProcess cli(root_, args, {}, "mixed" + std::to_string(n++));
        EXPECT_EQ(cli.wait(), 1) << cli.err();
        EXPECT_NE(cli.err().find(csv.string()), std::string::npos) << cli.err();
        EXPECT_NE(cli.err().find('"' + c.file_header + '"'), std::string::npos) << cli.err();
        EXPECT_NE(cli.err().find('"' + c.run_header + '"'), std::string::npos) << cli.err();
        EXPECT_EQ(slurp(csv), before);
    }
    EXPECT_TRUE(reader.received_commands().empty());
}

TEST_F(InventoryRecords, EachCycleReachesTheFileAsItEnds) {
    start_reader();
    const fs::path jsonl = root_ / "live.jsonl";
    // A long pause after the first cycle: its records must be there before it.
    CliProcess cli(root_, {"inventory", "--repeat", "2", "--interval", "60000", "--format", "jsonl",
                           "--output", jsonl.string()});
    ASSERT_TRUE(uhf_test::eventually([&] { return lines_of(slurp(jsonl)).size() == 4; },
                                     std::chrono::seconds(10)));
    cli.kill(SIGTERM);  // it holds the port
    // Standard output that is no terminal: each cycle is flushed, not buffered.
    CliProcess piped(root_,
                     {"inventory", "--repeat", "2", "--interval", "60000", "--format", "csv"}, {},
                     "piped");
    ASSERT_TRUE(uhf_test::eventually([&] { return lines_of(piped.out()).size() == 5; },
                                     std::chrono::seconds(10)));
}

TEST_F(InventoryRecords, MistakesInTheOptionsAreFoundBeforeThePortIsUsed) {
    auto& reader = start_reader();
    ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
    const std::string password_file = (root_ / "password").string();
    std::ofstream(password_file) << "s3cret\n";
    const std::string empty_file = (root_ / "empty").string();
    std::ofstream(empty_file).close();
    struct Case {
        std::vector<std::string> args;
        std::string says;
        std::vector<std::string> env = {};
    } cases[] = {
        {{"--format", "xml"}, "--format"},
        {{"--output", "x.csv"}, "--format csv or --format jsonl"},
        {{"--format", "csv", "--output", ""}, "--output names no file"},
        {{"--format", "csv", "--output", root_.string()}, "Is a directory"},
        {{"--format", "csv", "--output", (root_ / "fifo").string()}, "Not a regular file"},
        {{"--mqtt-queue", "5"}, "--publish"},
        {{"--mqtt-password-file", password_file}, "--publish"},
        {{"--publish", "mqtt://localhost"}, "needs a topic prefix"},
        {{"--publish", "mqtt://u:s3cret@localhost/p"}, "--mqtt-password-file FILE or"},
        {{"--publish", "mqtt://localhost/p/#"}, "wildcard"},
        {{"--publish", "mqtt://localhost/p", "--mqtt-queue", "0"}, "--mqtt-queue"},
        {{"--publish", "mqtt://localhost/p", "--mqtt-cafile", password_file}, "mqtts://"},
        {{"--publish", "mqtts://localhost/p", "--mqtt-cafile", (root_ / "no.pem").string()},
         "No such file"},
        {{"--publish", "mqtt://localhost/p", "--mqtt-password-file", password_file},
         "needs a user name"},
        {{"--publish", "mqtt://localhost/$SYS/p"}, "begins with $"},
        {{"--publish", "mqtt://u@localhost/p", "--mqtt-password-file", empty_file},
         "holds no password"},
        {{"--publish", "mqtt://u@localhost/p", "--mqtt-password-file", (root_ / "no").string()},
         "Cannot read the password file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::vector<std::string> args = {"inventory"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliProcess cli(root_, args, c.env, "case" + std::to_string(n++));
        EXPECT_EQ(cli.wait(), 1) << c.says;
        EXPECT_NE(cli.err().find(c.says), std::string::npos) << c.says << ": " << cli.err();
        EXPECT_EQ(cli.err().find("s3cret"), std::string::npos) << cli.err();
    }
    EXPECT_TRUE(reader.received_commands().empty());
    EXPECT_FALSE(fs::exists(root_ / "x.csv"));
}

}  // namespace
