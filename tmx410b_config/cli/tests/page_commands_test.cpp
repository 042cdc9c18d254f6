// tmx410b-cli's cards, test, action and firmware commands against a reader
// this test runs behind the simulated bridge, with its loader.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "loader_reader_test.h"
#include "sim/tmx_loader.h"
#include "tmx_files/firmware_file.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/programs.h"
#include "uhf_test/support.h"

namespace {

namespace fs = std::filesystem;

uhf_test::ProgramRun run(const std::string& args) {
    return uhf_test::run_program(std::string(TMX_CLI_PATH) + " --port USB " + args);
}

class PageCommandsTest : public tmx_cli_test::LoaderReaderTest {
  protected:
    PageCommandsTest() : LoaderReaderTest("tmx-cli-pages", std::chrono::seconds(100)) {}
};

TEST_F(PageCommandsTest, CardsWriteSaveLoadAndClear) {
    write("in.txt", "2,1A2B3C4D,13\r\n12,00AB,7\r\n");
    uhf_test::ProgramRun r = run("cards write " + path("in.txt"));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Command ok.\n");

    r = run("cards save --start 2 --end 2 " + path("saved"));
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "002,1A2B3C4D,013  Print Screen\nCommand ok.\n");
    EXPECT_EQ(read("saved.txt"), "002,1A2B3C4D,013\r\n");

    r = run("cards load " + path("in.txt"));
    EXPECT_EQ(r.out, "2,1A2B3C4D,13  Print Screen\n12,00AB,7  F7\n");

    EXPECT_EQ(run("cards clear").out, "Command ok.\n");
    r = run("cards read --start 2 --end 2");
    EXPECT_EQ(r.out, "002,FFFFFFFF,255\nCommand ok.\n");

    write("empty.txt", "");
    const size_t before = reader().frames().size();
    EXPECT_EQ(run("cards write " + path("empty.txt")).code, 3);
    EXPECT_EQ(run("cards write " + path("missing.txt")).code, 3);
    EXPECT_EQ(reader().frames().size(), before);
}

// Rows whose card number would wrap onto another card are refused before
// anything is sent, by write and by load alike; rows that are not numbers
// stay Write All's to skip.
TEST_F(PageCommandsTest, CardFileRowsOutsideTheCardNumbersAreRefused) {
    const size_t before = reader().frames().size();
    struct Case {
        const char* text;
        const char* says;
    };
    for (const Case& c :
         {Case{"1,1A2B3C4D,002\r\n65537,BBBBBBBB,002\r\n", "row 2: the card number"},
          Case{"-65535,BBBBBBBB,002\r\n", "row 1: the card number"},
          Case{"99999999999,BBBBBBBB,002\r\n", "row 1: the card number"},
          Case{"7,BBBBBBBB,300\r\n", "row 1: the function code"}}) {
        write("bad.txt", c.text);
        for (const char* command : {"cards write ", "cards load "}) {
            SCOPED_TRACE(std::string(command) + c.text);
            const tmx_cli_test::CliRun r =
                tmx_cli_test::run_cli("--port USB " + std::string(command) + path("bad.txt"));
            EXPECT_EQ(r.code, 3);
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "");  // not one row shown as if it could be written
        }
    }
    EXPECT_EQ(reader().frames().size(), before);
}

// A save that cannot be written ends with "Command error!", and a reader
// that goes away during Read All is no reply, with what was read.
TEST_F(PageCommandsTest, FailedSaveAndUnplugDuringRead) {
    fs::create_directories(path("taken.txt"));
    tmx_cli_test::CliRun r =
        tmx_cli_test::run_cli("--port USB cards save --start 1 --end 2 " + path("taken.txt"));
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(tmx_cli_test::last_line(r.out), "Command error!");
    EXPECT_NE(r.err.find("cannot write " + path("taken.txt")), std::string::npos) << r.err;

    auto card_frames = [&] {
        const auto frames = reader().frames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const auto& f) { return f.size() > 1 && f[1] == 0x94; });
    };
    const auto before = card_frames();
    std::thread unplug([&] {
        uhf_test::eventually([&] { return card_frames() >= before + 5; }, std::chrono::seconds(20));
        sim_->bridge()->unplug();
    });
    r = tmx_cli_test::run_cli("--port USB --timeout 100 cards read --start 1 --end 40");
    unplug.join();
    EXPECT_EQ(r.code, 4) << r.out << r.err;
    EXPECT_EQ(tmx_cli_test::last_line(r.out), "Command error!");
    const size_t at = r.err.find("cards 1 to 40: ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const int read = std::stoi(r.err.substr(at + 15));
    EXPECT_GE(read, 4);
    EXPECT_LT(read, 40);
    EXPECT_NE(r.err.find(std::to_string(40 - read) + " not read"), std::string::npos) << r.err;
    // A reader that is gone is given up after three cards, not tried to the end.
    EXPECT_NE(r.err.find("the reader did not answer three cards in a row"), std::string::npos)
        << r.err;
}

TEST_F(PageCommandsTest, TestAndAction) {
    uhf_test::ProgramRun r = run("test --cycles 2");
    EXPECT_EQ(r.code, 0);
    ASSERT_GE(r.out.size(), 40u);
    EXPECT_NE(r.out.find("   UID=00000080315C19A204\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 12), "Command ok.\n");

    EXPECT_EQ(run("action 0x5 255").out, "Command ok.\n");
    uint8_t time = 0;
    EXPECT_EQ(reader().last_action(&time), 0x05);
    EXPECT_EQ(time, 0xFF);
    EXPECT_EQ(run("action 16 1").code, 3);
}

TEST_F(PageCommandsTest, FirmwareUpgradeAndWrongModel) {
    write_firmware("new.wfw");
    write_firmware("other.wfw", "TMX-500 KEY");

    uhf_test::ProgramRun r = run("firmware " + path("other.wfw"));
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.out.find("Firmware type error!"), std::string::npos) << r.out;
    EXPECT_EQ(firmware_.stats().sessions, 0u);

    r = run("firmware " + path("new.wfw"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Firmware load ok.\nprogress 10\n"), std::string::npos) << r.out;
    // The reconnect comes before the outcome, which is the last line.
    EXPECT_NE(r.out.find("Firmware upgrade.......\nprogress 100\nConnected : TMX-410B KEY "
                         "UHF0120\nFirmware upgrade ok.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(tmx_cli_test::last_line(r.out), "Firmware upgrade ok.");
    EXPECT_EQ(reader().firmware(), 0x0120);
}

// Every download refused: JSON lines only on standard output, each step
// with its attempt, the last with the error and the loader's reason; the
// reader is back in the application it had.
TEST_F(PageCommandsTest, FirmwareProgressAsJsonWithTheReasonOfAFailure) {
    write_firmware("new.wfw");
    sim::tmx_loader::Faults faults;
    faults.fail_block = 3;
    faults.fail_block_times = 1000;
    firmware_.set_faults(faults);

    const tmx_cli_test::CliRun r =
        tmx_cli_test::run_cli("--port USB firmware " + path("new.wfw") + " --progress json");
    EXPECT_EQ(r.code, 5) << r.out << r.err;
    std::istringstream lines(r.out);
    std::string line, last;
    int previous = -1, max_attempt = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        ASSERT_EQ(line.rfind("{\"percent\":", 0), 0u);
        ASSERT_EQ(line.back(), '}');
        const int percent = std::stoi(line.substr(11));
        EXPECT_GE(percent, previous);
        previous = percent;
        const size_t at = line.find("\"attempt\":");
        ASSERT_NE(at, std::string::npos);
        max_attempt = std::max(max_attempt, std::stoi(line.substr(at + 10)));
        last = line;
    }
    EXPECT_NE(r.out.find("{\"percent\":43,\"text\":\"Firmware upgrade.\",\"attempt\":1}\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"percent\":65,\"text\":\"Firmware upgrade....\",\"attempt\":2}\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(max_attempt, 4);
    EXPECT_NE(last.find("\"text\":\"Firmware upgrade error!\",\"attempt\":4,\"result\":\"error\","
                        "\"reason\":\""),
              std::string::npos)
        << last;
    EXPECT_EQ(last.find("\"reason\":\"\""), std::string::npos) << last;  // a reason is given
    EXPECT_NE(r.err.find("Firmware load ok."), std::string::npos) << r.err;
    EXPECT_EQ(reader().firmware(), 0x0110);

    // A file that does not load says why, not only that it failed.
    const tmx_cli_test::CliRun dir =
        tmx_cli_test::run_cli("--port USB firmware " + path("") + " --progress json");
    EXPECT_EQ(dir.code, 3) << dir.out << dir.err;
    EXPECT_NE(dir.out.find("\"result\":\"error\",\"reason\":\"Is a directory\"}"),
              std::string::npos)
        << dir.out;
}

}  // namespace

namespace {

// A download stopped by SIGTERM ends at a block boundary with the reader in
// its loader; then info and reboot say so, and firmware finishes the upgrade
// there.
TEST_F(PageCommandsTest, InterruptedDownloadLeavesTheReaderInItsLoaderUntilFirmwareFinishes) {
    const auto image = sim::tmx_loader::make_image("TMX-410B KEY UHF0120", 63488);
    const auto file = tmx::files::encode_firmware_file("TMX-410B KEY", "0120", image,
                                                       tmx::files::default_firmware_key());
    write("big.wfw", std::string(file.begin(), file.end()));

    int code = -1;
    std::vector<std::string> lines;
    {
        uhf_test::RunningProgram cli(TMX_CLI_PATH, {"--port", "USB", "firmware", path("big.wfw")});
        ASSERT_TRUE(uhf_test::eventually([&] { return firmware_.stats().blocks_stored >= 50; },
                                         std::chrono::seconds(40)));
        code = cli.stop();
        for (std::string line = cli.next_line(); !line.empty(); line = cli.next_line())
            lines.push_back(line);
    }
    EXPECT_EQ(code, 130);
    // The outcome is the last line, the download's reason before it.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "Firmware upgrade error!\n");
    EXPECT_EQ(lines[lines.size() - 2].rfind("reason: ", 0), 0u) << lines[lines.size() - 2];
    EXPECT_EQ(firmware_.stats().downloads_verified, 0u);
    EXPECT_TRUE(reader().in_loader());

    for (const char* command : {"info", "reboot"}) {
        SCOPED_TRACE(command);
        const tmx_cli_test::CliRun r = tmx_cli_test::run_cli(std::string("--port USB ") + command);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(
            r.err.find("the reader is in its loader; run firmware FILE to finish the upgrade"),
            std::string::npos)
            << r.err;
        EXPECT_EQ(tmx_cli_test::last_line(r.out), "Command error!");
    }

    const tmx_cli_test::CliRun r = tmx_cli_test::run_cli("--port USB firmware " + path("big.wfw"));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(tmx_cli_test::last_line(r.out), "Firmware upgrade ok.");
    EXPECT_EQ(reader().firmware(), 0x0120);
    EXPECT_FALSE(reader().in_loader());
}

// One program at a time on a bridge: a second gets a clear refusal.
TEST_F(PageCommandsTest, SecondProgramOnTheBridgeIsRefused) {
    uhf_test::RunningProgram holder(TMX_CLI_PATH, {"--port", "USB", "test"});
    ASSERT_TRUE(uhf_test::eventually([&] {
        const auto frames = reader().frames();
        return !frames.empty() && frames.back().size() > 1 && frames.back()[1] == 0x01;
    }));
    const tmx_cli_test::CliRun r = tmx_cli_test::run_cli("--port USB info");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("the reader is in use by another program"), std::string::npos) << r.err;
    EXPECT_EQ(holder.stop(), 0);  // SIGTERM ends the test as Ctrl+C does
}

}  // namespace

namespace {

// A bounded test cut short by SIGTERM did not do what was asked: exit 130
// with "Command error!"; a test without --cycles ends that way as asked.
TEST_F(PageCommandsTest, SigtermDuringABoundedTestIsAnInterruption) {
    uhf_test::RunningProgram cli(TMX_CLI_PATH, {"--port", "USB", "test", "--cycles", "50"},
                                 {.err_path = path("err.txt")});
    ASSERT_FALSE(cli.next_line().empty());  // the first card's line
    EXPECT_EQ(cli.stop(), 130);
    std::string out;
    for (std::string line = cli.next_line(); !line.empty(); line = cli.next_line()) out += line;
    EXPECT_EQ(tmx_cli_test::last_line(out), "Command error!");
    EXPECT_NE(read("err.txt").find("interrupted after "), std::string::npos) << read("err.txt");
}

// Every signal the program handles removes the --simulate folder, SIGHUP
// as well as SIGTERM.
TEST_F(PageCommandsTest, SignalsLeaveNoSimulationFolderBehind) {
    const std::string tmp = folders_.root() + "/tmp";
    fs::create_directories(tmp);
    for (const int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        uhf_test::RunningProgram cli(TMX_CLI_PATH, {"--simulate", "--port", "USB", "test"},
                                     {.env = {"TMPDIR=" + tmp}, .err_path = "/dev/null"});
        ASSERT_FALSE(cli.next_line().empty());  // the simulated reader answers
        EXPECT_FALSE(fs::is_empty(tmp));
        EXPECT_EQ(cli.end_with(sig), 0);
        EXPECT_TRUE(fs::is_empty(tmp));
    }
}

}  // namespace
