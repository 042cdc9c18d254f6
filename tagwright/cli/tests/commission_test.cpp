// tagwright-cli commission and epc-encode against a simulated reader whose
// field the test fills and empties while the program runs.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "cli_process.h"
#include "sim/uhf_reader_sim.h"
#include "uhf_test/programs.h"
#include "uhf_test/support.h"

namespace fs = std::filesystem;
using tagwright_cli_test::CliProcess;
using tagwright_cli_test::lines_of;
using tagwright_cli_test::slurp;

namespace {

constexpr const char* kTemplate = "urn:epc:id:sgtin:0614141.812345.{serial}";
constexpr const char* kPassword = "5EC2E7A1";
constexpr const char* kHeader = "time,serial,tid,old_epc,new_epc,uri,result";

// Blank tags waiting beside the field; the test puts them in.
constexpr const char* kField =
    "tag epc=E28011700000020A00000001 tid=E28011702000015A0B1C0001 field=out\n"
    "tag epc=E28011700000020A00000002 tid=E28011702000015A0B1C0002 field=out\n"
    "tag epc=E28011700000020A00000003 tid=E28011702000015A0B1C0003 field=out keeps_old=yes\n";

// The SGTIN-96 of serial n of kTemplate (filter 0), after the PC of 6 words:
// the serial is the low 38 bits.
std::string written(uint64_t serial) {
    char hex[40];
    std::snprintf(hex, sizeof hex, "30003014257BF719%012llX",
                  static_cast<unsigned long long>(0x4E4000000000ull + serial));
    return hex;
}

class Commission : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        sim::UhfReaderSimOptions options;
        options.port_name = "COM30";
        options.scenario_text = kField;
        reader_ = std::make_unique<sim::UhfReaderSim>(options);
        std::string error;
        ASSERT_TRUE(reader_->start(&error)) << error;
        std::ofstream(root_ / "pw") << kPassword << "\n";
    }
    void put(size_t tag, bool in) { ASSERT_TRUE(reader_->set_in_field(tag, in)); }
    std::vector<std::string> log_lines() { return lines_of(slurp(log_)); }
    static bool has(const CliProcess& cli, const std::string& text) {
        return cli.err().find(text) != std::string::npos;
    }
    std::vector<std::string> args(std::vector<std::string> extra) {
        std::vector<std::string> a = {"commission", kTemplate, "--log", log_.string()};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }

    uhf_test::Watchdog watchdog_{std::chrono::seconds(90), "commission"};
    platform::PrivateDeviceFolders folders_{"tagwright-commission-test"};
    const fs::path root_ = folders_.root();
    const fs::path log_ = root_ / "commission.csv";
    std::unique_ptr<sim::UhfReaderSim> reader_;
};

TEST_F(Commission, WritesLocksAndLogsEachTagInTurnAndNeverShowsThePassword) {
    const fs::path comm_log = root_ / "link.log";
    CliProcess cli(root_, {"--log", comm_log.string(), "commission", kTemplate, "--count", "2",
                           "--start", "1000", "--log", log_.string(), "--access-password-file",
                           (root_ / "pw").string(), "--lock"});
    put(0, true);
    put(1, true);
    ASSERT_TRUE(uhf_test::eventually([&] { return has(cli, "more than one tag in the field"); }));
    put(1, false);
    ASSERT_TRUE(
        uhf_test::eventually([&] { return log_lines().size() == 2; }, std::chrono::seconds(20)))
        << cli.err();
    // The next tag comes in before the first has gone: it waits its turn.
    put(1, true);
    put(0, false);
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    put(1, false);

    const auto tags = reader_->tag_states();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(tags[i].pc_and_epc, written(1000 + i));
        EXPECT_EQ(tags[i].access_password, 0x5EC2E7A1u);
        EXPECT_TRUE(tags[i].epc_locked);
        EXPECT_FALSE(tags[i].epc_permanent);
        EXPECT_TRUE(tags[i].access_locked);
    }
    const auto rows = log_lines();
    ASSERT_EQ(rows.size(), 3u) << slurp(log_);
    EXPECT_EQ(rows[0], kHeader);
    const std::string after_time = rows[1].substr(rows[1].find(','));
    EXPECT_EQ(after_time, ",1000,E28011702000015A0B1C0001,E28011700000020A00000001," +
                              written(1000).substr(4) + ",urn:epc:id:sgtin:0614141.812345.1000,ok");
    EXPECT_NE(rows[2].find(",1001,E28011702000015A0B1C0002,"), std::string::npos);
    const auto out = lines_of(cli.out());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "Commissioned 2 tags.");
    const std::string err = cli.err();
    EXPECT_EQ(err.find("more than one tag in the field"),
              err.rfind("more than one tag in the field"));  // said once
    for (const std::string& text : {cli.out(), err, slurp(log_), slurp(comm_log)})
        EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    EXPECT_NE(slurp(comm_log).find("W0,2,2,********"), std::string::npos);
}

TEST_F(Commission, ARerunSkipsLoggedTagsAndGoesOnAfterTheHighestSerial) {
    std::ofstream(log_) << kHeader << "\n"
                        << "2027-01-01T00:00:00.000Z,41,E28011702000015A0B1C0001,E280,"
                        << written(41).substr(4) << ",urn:epc:id:sgtin:0614141.812345.41,ok\n"
                        << "2027-01-01T00:00:01.000Z,42,E28011702000015A0B1C0009,E280,"
                        << written(42).substr(4)
                        << ",urn:epc:id:sgtin:0614141.812345.42,\"verify failed: wrote 1, read 2\"";
    // (its last line without a line end, as a cut-off run may leave it)
    // A --start that would use a logged serial again: nothing is sent.
    CliProcess refused(root_, args({"--count", "1", "--start", "42"}), {}, "refused");
    EXPECT_EQ(refused.wait(), 3);
    EXPECT_NE(refused.err().find("--start 42 would reuse a serial of the log, which goes up to 42"),
              std::string::npos)
        << refused.err();
    EXPECT_TRUE(reader_->received_commands().empty());

    CliProcess cli(root_, args({"--count", "1"}));
    put(0, true);
    ASSERT_TRUE(uhf_test::eventually([&] {
        return has(cli, "already commissioned as urn:epc:id:sgtin:0614141.812345.41");
    })) << cli.err();
    put(0, false);
    put(1, true);
    ASSERT_EQ(cli.wait(), 0) << cli.err();
    EXPECT_EQ(reader_->tag_states()[0].pc_and_epc, "3000E28011700000020A00000001");  // untouched
    EXPECT_EQ(reader_->tag_states()[1].pc_and_epc, written(43));
    const auto rows = log_lines();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[3].find(",43,E28011702000015A0B1C0002,"), std::string::npos) << rows[3];
}

TEST_F(Commission, AFailedVerifyIsLoggedWithItsReasonAndItsSerialIsNotUsedAgain) {
    CliProcess cli(root_, args({"--count", "1"}));
    put(2, true);  // answers writes as done but keeps its old EPC
    ASSERT_TRUE(
        uhf_test::eventually([&] { return log_lines().size() == 2; }, std::chrono::seconds(20)));
    put(2, false);
    put(0, true);
    EXPECT_EQ(cli.wait(), 5);
    const auto rows = log_lines();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[1].find(",1,E28011702000015A0B1C0003,"), std::string::npos) << rows[1];
    EXPECT_NE(rows[1].find(",\"verify failed: wrote " + written(1) +
                           ", read 3000E28011700000020A00000003\""),
              std::string::npos)
        << rows[1];
    EXPECT_NE(rows[2].find(",2,E28011702000015A0B1C0001,"), std::string::npos) << rows[2];
    EXPECT_EQ(reader_->tag_states()[0].pc_and_epc, written(2));
    EXPECT_EQ(lines_of(cli.err()).back(),
              "Commissioned 1 tag; 1 failed (see " + log_.string() + ").");
}

TEST_F(Commission, CtrlCEndsTheRunBetweenTagsAndSaysSo) {
    CliProcess cli(root_, args({"--count", "2"}));
    ASSERT_TRUE(uhf_test::eventually([&] { return has(cli, "Waiting for a tag (1 of 2"); }));
    EXPECT_EQ(cli.kill(SIGINT), 130);
    EXPECT_EQ(lines_of(cli.err()).back(), "Interrupted: 0 of 2 tags commissioned.");
    EXPECT_EQ(log_lines(), std::vector<std::string>{kHeader});
}

TEST_F(Commission, AReaderThatGoesAwayEndsTheRunWithNoReply) {
    CliProcess cli(root_, args({"--count", "2"}));
    ASSERT_TRUE(uhf_test::eventually([&] { return has(cli, "Waiting for a tag (1 of 2"); }));
    ASSERT_TRUE(reader_->unplug());
    EXPECT_EQ(cli.wait(), 4);
    EXPECT_EQ(lines_of(cli.err()).back(), "No reply from the reader: 0 of 2 tags commissioned.");
}

TEST_F(Commission, MistakesAreRefusedBeforeTheReaderIsAsked) {
    std::ofstream(root_ / "zero") << "0\n";
    std::ofstream(root_ / "long") << "123456789\n";
    std::ofstream(root_ / "other.csv") << "time,cycle,port\n";
    const std::string pw = (root_ / "pw").string();
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"commission", kTemplate, "--count", "1", "--lock"}, 1, "--lock requires"},
        {{"commission", kTemplate, "--count", "1", "--access-password-file", pw, "--permanent"},
         1,
         "--permanent requires"},
        {{"commission", kTemplate, "--count", "1", "--access-password-file",
          (root_ / "zero").string()},
         1,
         "the password is zero"},
        {{"commission", kTemplate, "--count", "1", "--access-password-file",
          (root_ / "long").string()},
         1,
         "not 1 to 8 hex digits"},
        {{"commission", kTemplate, "--count", "1", "--log", (root_ / "other.csv").string()},
         1,
         "is not a commission log: line 1"},
        {{"commission", kTemplate}, 1, "--count is required"},
        {{"commission", "urn:epc:id:sgtin:0614141.812345.6789", "--count", "1"}, 3, "no {serial}"},
        {{"commission", "urn:epc:id:sgtin:06141.8123456.{serial}", "--count", "1"},
         3,
         "company prefix: has 5 digits"},
        {{"commission", kTemplate, "--count", "2", "--start", "274877906943"},
         3,
         "serial: 274877906944 is above 274877906943"},
    };
    for (const auto& c : cases) {
        const uhf_test::ProgramRun r = uhf_test::run_program(TAGWRIGHT_CLI_PATH, c.args);
        EXPECT_EQ(r.code, c.code) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("123456789"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(reader_->received_commands().empty());
}

TEST(EpcEncodeCommand, PrintsTheHexOrRefusesNamingTheField) {
    const struct {
        std::vector<std::string> args;
        int code;
        const char* out;
        const char* err;
    } cases[] = {
        {{"epc-encode", "urn:epc:tag:sgtin-96:3.0614141.812345.6789"},
         0,
         "3074257BF7194E4000001A85\n",
         ""},
        {{"epc-encode", "urn:epc:id:sgtin:0614141.812345.6789", "--filter", "3"},
         0,
         "3074257BF7194E4000001A85\n",
         ""},
        {{"epc-encode", "urn:epc:id:sgtin:0614141.812345.274877906944"},
         3,
         "",
         "serial: 274877906944 is above 274877906943\n"},
        {{"epc-encode", "urn:epc:id:sgtin:0614141.812345.6789", "--filter", "9"},
         3,
         "",
         "filter: \"9\" is not 0 to 7\n"},
    };
    for (const auto& c : cases) {
        const uhf_test::ProgramRun r = uhf_test::run_program(TAGWRIGHT_CLI_PATH, c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1];
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(uhf_test::run_program(TAGWRIGHT_CLI_PATH,
                                    {"--port", "COM1", "epc-encode", "urn:epc:id:gid:1.2.3"})
                  .code,
              1);
}

}  // namespace
