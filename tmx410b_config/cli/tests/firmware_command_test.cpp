// tmx410b-cli firmware end to end: which reader and which image may be
// downloaded, the bridge held for the whole upgrade, signals, and a last
// line that agrees with the exit code.
#include <gtest/gtest.h>

#include <signal.h>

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
#include "tmx/session/upgrade.h"
#include "tmx_files/firmware_file.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/programs.h"
#include "uhf_test/support.h"

namespace {

namespace fs = std::filesystem;
using tmx_cli_test::last_line;
using tmx_cli_test::run_cli;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Well-formed UTF-8 with no raw control character.
bool clean_utf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        size_t n = c < 0x80                 ? 1
                   : c >= 0xC2 && c <= 0xDF ? 2
                   : c >= 0xE0 && c <= 0xEF ? 3
                   : c >= 0xF0 && c <= 0xF4 ? 4
                                            : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

class FirmwareCommandTest : public tmx_cli_test::LoaderReaderTest {
  protected:
    FirmwareCommandTest() : LoaderReaderTest("tmx-cli-fw", std::chrono::seconds(150)) {}
    // The reader sent into its loader by hand, as an upgrade cut short
    // elsewhere would leave it.
    void into_loader() {
        ASSERT_EQ(run_cli("--port USB send 02 F9 --expect 3").code, 0);
        ASSERT_TRUE(reader().in_loader());
    }
};

// The loader is reached through the bridge only: on a serial line nothing
// is sent, neither to the serial reader nor to a reader behind a bridge.
TEST_F(FirmwareCommandTest, ASerialConnectionIsRefused) {
    tmx_reader::SimOptions o;
    o.transport = tmx_reader::Transport::Serial;
    o.port_name = "COM61";
    tmx_reader::TmxReaderSim serial(o);
    std::string error;
    ASSERT_TRUE(serial.start(&error)) << error;
    const std::string file = write_firmware("new.wfw");
    for (const char* progress : {"text", "json"}) {
        SCOPED_TRACE(progress);
        const auto r = run_cli("--port COM61 firmware " + file + " --progress " + progress);
        EXPECT_EQ(r.code, 3);
        EXPECT_NE(r.err.find("the firmware upgrade needs the reader on USB"), std::string::npos)
            << r.err;
        if (std::string(progress) == "json") {
            EXPECT_NE(last_line(r.out).find("\"result\":\"error\""), std::string::npos) << r.out;
        }
    }
    EXPECT_TRUE(serial.device().frames().empty());
    EXPECT_EQ(firmware_.stats().sessions, 0u);
    EXPECT_TRUE(reader().frames().empty());
}

// A reader found in its loader takes only what it was sent there for: the
// model recorded by the run that sent 02 F9, or, with no record, a file
// that --any-model lets through.
TEST_F(FirmwareCommandTest, AReaderInItsLoaderIsCheckedAgainstItsRecordedModel) {
    const std::string file = write_firmware("new.wfw");
    into_loader();

    auto r = run_cli("--port USB firmware " + file);
    EXPECT_EQ(r.code, 3) << r.out << r.err;
    EXPECT_EQ(last_line(r.out), "Firmware type error!");
    EXPECT_NE(r.out.find("reason: the model of the reader in its loader is not known; the file "
                         "is for TMX-410B KEY; --any-model downloads it all the same"),
              std::string::npos)
        << r.out;

    const std::string bridge = tmx::session::bridge_path();
    ASSERT_FALSE(bridge.empty());
    ASSERT_TRUE(tmx::session::record_upgrade_model(bridge, "TMX-510B KEY"));
    r = run_cli("--port USB firmware " + file + " --any-model");
    EXPECT_EQ(r.code, 3) << r.out << r.err;
    EXPECT_NE(r.out.find("reason: the file is for TMX-410B KEY, the reader in its loader is a "
                         "TMX-510B KEY"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(firmware_.stats().downloads_begun, 0u);

    tmx::session::forget_upgrade_model(bridge);
    r = run_cli("--port USB firmware " + file + " --any-model");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(last_line(r.out), "Firmware upgrade ok.");
    EXPECT_EQ(reader().firmware(), 0x0120);
}

// Files that would download nothing, a cut image, or nothing readable:
// refused with their reason before anything is sent.
TEST_F(FirmwareCommandTest, FilesThatDoNotLoadSayWhy) {
    const std::string empty = write_firmware("empty.wfw", "TMX-410B KEY", 0);
    std::ofstream(empty, std::ios::binary | std::ios::trunc) << std::string(16, 'T');
    struct Case {
        std::string file, reason;
    };
    for (const Case& c :
         {Case{empty, "the image is empty"},
          Case{write_firmware("big.wfw", "TMX-410B KEY", 63489),
               "the image is 63489 bytes, more than the 63488 the reader takes"},
          Case{dir_, "Is a directory"}, Case{path("missing.wfw"), "No such file or directory"}}) {
        SCOPED_TRACE(c.file);
        const auto r = run_cli("--port USB firmware " + c.file);
        EXPECT_EQ(r.code, 3) << r.out << r.err;
        const auto lines = lines_of(r.out);
        ASSERT_GE(lines.size(), 2u) << r.out;
        EXPECT_EQ(lines.back(), "Firmware load error!");
        EXPECT_EQ(lines[lines.size() - 2], "reason: " + c.reason);
    }
    EXPECT_EQ(firmware_.stats().sessions, 0u);
}

// From the first frame to the reconnect, another program is told the
// reader is in use, and the upgrade is not disturbed by it.
TEST_F(FirmwareCommandTest, TheBridgeIsHeldForTheWholeUpgrade) {
    const std::string file = write_firmware("new.wfw");
    uhf_test::RunningProgram upgrade(TMX_CLI_PATH, {"--port", "USB", "firmware", file});
    ASSERT_NE(upgrade.read_until("Firmware load ok.\n").find("Firmware load ok."),
              std::string::npos);
    int probes = 0;
    bool loader_seen = false;
    while (upgrade.running()) {
        const auto r = run_cli("--port USB info");
        // The upgrade had let go: it is ending.
        if (r.code == 0 && upgrade.wait_for_end(std::chrono::seconds(10))) break;
        ++probes;
        loader_seen = loader_seen || reader().in_loader();
        EXPECT_EQ(r.code, 2) << r.out << r.err;
        EXPECT_NE(r.err.find("the reader is in use by another program"), std::string::npos)
            << r.err;
    }
    std::string rest;
    for (std::string line = upgrade.next_line(); !line.empty(); line = upgrade.next_line())
        rest += line;
    EXPECT_EQ(upgrade.wait(), 0);
    EXPECT_EQ(last_line(rest), "Firmware upgrade ok.");
    EXPECT_GE(probes, 3);
    EXPECT_TRUE(loader_seen);
    EXPECT_EQ(reader().firmware(), 0x0120);
    EXPECT_EQ(run_cli("--port USB info").code, 0);
}

// A download whose reader does not come back is no success: the last line
// and the result follow the exit code.
TEST_F(FirmwareCommandTest, AReaderThatDoesNotComeBackIsAnError) {
    const std::string file = write_firmware("new.wfw");
    std::thread unplug([&] {
        uhf_test::eventually([&] { return firmware_.stats().resets >= 1; },
                             std::chrono::seconds(60));
        sim_->bridge()->unplug();
    });
    const auto r = run_cli("--port USB firmware " + file + " --progress json");
    unplug.join();
    EXPECT_EQ(r.code, 4) << r.out << r.err;
    const std::string last = last_line(r.out);
    EXPECT_NE(last.find("\"text\":\"Firmware upgrade error!\""), std::string::npos) << last;
    EXPECT_NE(last.find("\"result\":\"error\",\"reason\":\"the image was downloaded, but the "
                        "reader did not answer after the upgrade: no reader found\""),
              std::string::npos)
        << last;
}

// Signals: a closed output does not stop the download; SIGTERM before the
// loader and SIGHUP during the download end on an outcome line with 130;
// Ctrl+C in a pause stops there rather than going on to the download.
TEST_F(FirmwareCommandTest, SignalsEndOnAnOutcomeLine) {
    const std::string file = write_firmware("new.wfw");
    {
        uhf_test::RunningProgram json(TMX_CLI_PATH,
                                      {"--port", "USB", "firmware", file, "--progress", "json"},
                                      {.err_path = "/dev/null"});
        for (int i = 0; i < 3; ++i) ASSERT_FALSE(json.next_line().empty());
        json.close_output();
        EXPECT_EQ(json.wait(), 0);
        EXPECT_EQ(reader().firmware(), 0x0120);
    }

    struct Case {
        const char* name;
        int sig;
        const char* after;  // the line after which the signal goes
        bool in_loader;
    };
    for (const Case& c : {Case{"SIGTERM before 02 F9", SIGTERM, "Firmware load ok.\n", false},
                          Case{"SIGINT in a pause", SIGINT, "progress 30\n", true},
                          Case{"SIGHUP in the download", SIGHUP, nullptr, true}}) {
        SCOPED_TRACE(c.name);
        const std::string err = path("err.txt");
        fs::remove(err);
        uhf_test::RunningProgram cli(
            TMX_CLI_PATH,
            {"--port", "USB", "firmware", write_firmware("big.wfw", "TMX-410B KEY", 63488)},
            {.err_path = err});
        std::string out;
        if (c.after) {
            out = cli.read_until(c.after);
        } else {
            const uint64_t before = firmware_.stats().blocks_stored;
            ASSERT_TRUE(
                uhf_test::eventually([&] { return firmware_.stats().blocks_stored >= before + 50; },
                                     std::chrono::seconds(40)));
        }
        const int code = cli.end_with(c.sig, std::chrono::seconds(30));
        for (std::string line = cli.next_line(); !line.empty(); line = cli.next_line()) out += line;
        EXPECT_EQ(code, 130);
        EXPECT_EQ(last_line(out), "Firmware upgrade error!") << out;
        if (std::string(c.name) == "SIGINT in a pause") {
            EXPECT_EQ(out.find("progress 40"), std::string::npos) << out;
        }
        EXPECT_EQ(reader().in_loader(), c.in_loader);
        EXPECT_NE(read("err.txt").find(c.in_loader ? "the reader is in its loader"
                                                   : "interrupted before the reader entered"),
                  std::string::npos)
            << read("err.txt");
        if (reader().in_loader()) {
            // The record of this run lets the next one finish.
            const auto r = run_cli("--port USB firmware " + path("big.wfw"));
            EXPECT_EQ(r.code, 0) << r.out << r.err;
        }
    }
}

// A download stopped by Ctrl+C says it made one attempt.
TEST_F(FirmwareCommandTest, AnInterruptedDownloadCountsItsAttempt) {
    const std::string file = write_firmware("big.wfw", "TMX-410B KEY", 63488);
    uhf_test::RunningProgram cli(TMX_CLI_PATH,
                                 {"--port", "USB", "firmware", file, "--progress", "json"},
                                 {.err_path = "/dev/null"});
    ASSERT_TRUE(uhf_test::eventually([&] { return firmware_.stats().blocks_stored >= 50; },
                                     std::chrono::seconds(40)));
    EXPECT_EQ(cli.end_with(SIGINT, std::chrono::seconds(30)), 130);
    std::string out;
    for (std::string line = cli.next_line(); !line.empty(); line = cli.next_line()) out += line;
    const std::string last = last_line(out);
    EXPECT_TRUE(clean_utf8(last));
    EXPECT_NE(last.find("\"attempt\":1,\"result\":\"error\""), std::string::npos) << last;
    EXPECT_LT(firmware_.stats().blocks_stored, 1134u);
}

// Control characters and bytes that are no UTF-8 in a file's type or a
// port name are shown escaped, and every JSON line is clean UTF-8.
TEST_F(FirmwareCommandTest, ControlBytesAreShownEscaped) {
    const std::string file = write_firmware("odd.wfw", std::string("\x1b[2J\xff\xfe\r\nAB"));
    const auto r = run_cli("--port USB firmware " + file + " --progress json");
    EXPECT_EQ(r.code, 3);
    for (const std::string& line : lines_of(r.out)) EXPECT_TRUE(clean_utf8(line)) << line;
    EXPECT_NE(r.out.find("\\u001B[2J\\u00FF\\u00FE\\u000D\\u000AAB"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Firmware type: \\x1B[2J\\xFF\\xFE\\x0D\\x0AAB"), std::string::npos)
        << r.err;

    const auto port = uhf_test::run_program(TMX_CLI_PATH, {"--port", "COM\x1b]0;x\x07", "info"});
    EXPECT_EQ(port.code, 2);
    EXPECT_NE(port.err.find("no reader on COM\\x1B]0;x\\x07"), std::string::npos) << port.err;
}

}  // namespace
