// What tmx410b-cli calls success, against readers that answer badly: the
// exit code and the last line of every command, end to end through the
// simulated bridge.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli_run.h"
#include "scripted_reader.h"
#include "uhf_test/support.h"

namespace {

using tmx_cli_test::last_line;
using tmx_cli_test::Script;

class CliOutcomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        ASSERT_TRUE(bridge_.bridge);
        dir_ = folders_.root() + "/files";
        std::filesystem::create_directories(dir_);
    }
    tmx_cli_test::CliRun cli(const std::string& args) {
        return tmx_cli_test::run_cli("--port USB --timeout 100 " + args);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    uhf_test::Watchdog watchdog_{std::chrono::seconds(150)};
    uhf_test::PrivateDeviceFolders folders_{"tmx-cli-outcome"};
    tmx_cli_test::ScriptedBridge bridge_;
    std::string dir_;
};

// A reader that gives its version and identifier but nothing else, or
// answers everything else with a frame for another instruction: every
// command that needs an answer fails with "no reply", none reports ok.
TEST_F(CliOutcomeTest, NothingAnsweredIsExitFour) {
    write("cards.txt", "1,1A2B3C4D,013\r\n");
    const std::string commands[] = {"power",
                                    "power 5",
                                    "band 2",
                                    "reboot",
                                    "defaults",
                                    "settings",
                                    "set scan_time=9",
                                    "uhf-read epc 2 4",
                                    "uhf-write user 0 1234",
                                    "cards read --start 1 --end 2",
                                    "cards save --start 1 --end 2 " + path("saved.txt"),
                                    "cards write " + path("cards.txt"),
                                    "cards clear",
                                    "test --cycles 2",
                                    "action 1 1",
                                    "send 02 A3"};
    for (Script script : {Script::IdentityOnly, Script::Garbage}) {
        bridge_.scripted->set_script(script);
        for (const std::string& args : commands) {
            SCOPED_TRACE((script == Script::Garbage ? "garbage: " : "silent: ") + args);
            const tmx_cli_test::CliRun r = cli(args);
            EXPECT_EQ(r.code, 4) << r.out << r.err;
            EXPECT_EQ(last_line(r.out), "Command error!") << r.out;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path("saved.txt")));
    EXPECT_EQ(bridge_.reader.power_index(), 20);
    EXPECT_EQ(bridge_.reader.reboots(), 0);
}

TEST_F(CliOutcomeTest, SettingsPrintsWhatWasReadWhenTheUhfModuleIsSilent) {
    bridge_.scripted->set_script(Script::UhfSilent);
    tmx_cli_test::CliRun r = cli("settings");
    EXPECT_EQ(r.code, 4);
    for (const char* line : {"\nscan_time=5\n", "\nformat=HEXADECIMAL\n", "\nuart_baud=115200\n",
                             "\ndata_end=3\n", "\npower=?\n", "\nband=?\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_EQ(last_line(r.out), "Command error!");
    EXPECT_NE(r.err.find("2 of 10 setting blocks could not be read"), std::string::npos) << r.err;

    // A change of one block reads and writes that block only.
    const size_t before = bridge_.reader.frames().size();
    r = cli("set scan_time=9");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const auto frames = bridge_.reader.frames();
    ASSERT_EQ(frames.size() - before, 4u);  // version, identifier, read, write
    EXPECT_EQ(frames[before + 2], (tmx_reader::Bytes{0x02, 0x92, 0x02, 0x04}));
    EXPECT_EQ(frames[before + 3], (tmx_reader::Bytes{0x02, 0x92, 0x02, 0x04, 0xC3, 9, 10, 0}));
    EXPECT_EQ(cli("set power=10").code, 4);

    // A set cut part-way says what the reader holds now and what it does not.
    r = cli("set scan_time=7 power=10 band=2");
    EXPECT_EQ(r.code, 4);
    EXPECT_NE(r.err.find("written: read (scan_time); not written: power (power), band (band)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(bridge_.reader.block()[3], 7);
}

// A power or band reply that says nothing prints nothing the reader did not
// send; an index outside the list is shown as sent and is an error.
TEST_F(CliOutcomeTest, PowerAndBandShowOnlyWhatTheReaderSent) {
    bridge_.scripted->set_script(Script::UhfReply);
    const struct {
        const char* args;
        const char* reply;
        int code;
        const char* out;  // standard output before the outcome line
    } cases[] = {
        {"power", "NZZ", 5, ""},
        {"power", "N1", 5, ""},
        {"band", "NZZ", 5, ""},
        {"band", "N1", 5, ""},
        {"power", "NFF", 5, "power=255\n"},
        {"power", "N1C", 5, "power=28\n"},
        {"power 27", "NFF", 5, "power=255\n"},
        {"band", "N07", 5, "band=7\n"},
        {"band", "N00", 5, "band=0\n"},
        {"power", "N1B", 0, "power=27 (25 dBm)\n"},
        {"band 1", "N01", 0, "band=1 (US 902~928)\n"},
        {"power 3", "N04", 5, "power=4 (2 dBm)\n"},  // not the power set
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " " + c.reply);
        bridge_.scripted->set_uhf_reply(c.reply);
        const tmx_cli_test::CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_EQ(r.out, std::string(c.out) + (c.code == 0 ? "Command ok.\n" : "Command error!\n"));
    }
    // The same for `set`: a power of 0xFF is not the 27 asked for.
    bridge_.scripted->set_uhf_reply("NFF");
    EXPECT_EQ(cli("set power=25").code, 5);
}

// Cards written over a table the reader did not clear are not the file's
// cards: refused or ignored, the clear fails the run.
TEST_F(CliOutcomeTest, ACardWriteWhoseClearIsNotTakenFails) {
    write("cards.txt", "1,1A2B3C4D,013\r\n");
    for (const auto& [script, code] :
         {std::pair{Script::ClearRefused, 5}, std::pair{Script::ClearIgnored, 4}}) {
        bridge_.scripted->set_script(script);
        const tmx_cli_test::CliRun r = cli("cards write " + path("cards.txt"));
        EXPECT_EQ(r.code, code) << r.out << r.err;
        EXPECT_EQ(last_line(r.out), "Command error!");
        EXPECT_NE(r.err.find("the reader did not clear its cards, so its old cards stay"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(CliOutcomeTest, TagWordsThatAreWrongOrNotHex) {
    bridge_.scripted->set_script(Script::ControlBytes);
    tmx_cli_test::CliRun r = cli("uhf-read user 0 2");
    EXPECT_EQ(r.code, 5);
    EXPECT_EQ(r.out, "Command error!\n");  // nothing of what the reader sent
    EXPECT_NE(r.err.find("the reader sent malformed data"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);

    bridge_.scripted->set_script(Script::WrongWords);
    r = cli("uhf-write user 0 12345678 --verify");
    EXPECT_EQ(r.code, 5);
    EXPECT_NE(r.out.find("verify failed: wrote 12345678, read 02345678\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(last_line(r.out), "Command error!");

    bridge_.scripted->set_script(Script::Faithful);
    r = cli("uhf-write user 0 abcd1234 --verify");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(bridge_.reader.tag_bank(3).substr(0, 8), "ABCD1234");
}

}  // namespace
