// tmx410b-cli's settings files end to end: settings --save, set --from and
// firmware --keep-settings against a simulated reader behind the simulated
// bridge or on a pty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "cli_run.h"
#include "sim/tmx_loader.h"
#include "tmx_files/firmware_file.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/support.h"

namespace {

namespace fs = std::filesystem;
using tmx_cli_test::last_line;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The reader refuses writes of its Wiegand type; no other block is touched.
constexpr uint8_t kWiegandAddress = 7;

class SettingsFileTest : public ::testing::TestWithParam<tmx_reader::Transport> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        tmx_reader::SimOptions o;
        o.transport = GetParam();
        o.reader.firmware = firmware_.firmware();
        o.reader.upgrade_restores_factory = true;
        o.reader.fixed_addresses = {kWiegandAddress};
        sim_ = std::make_unique<tmx_reader::TmxReaderSim>(o);
        sim::tmx_loader::install(sim_->device(), firmware_);
        std::string error;
        ASSERT_TRUE(sim_->start(&error)) << error;
        port_ = GetParam() == tmx_reader::Transport::Usb ? "--port USB "
                                                         : "--port " + sim_->port_name() + " ";
        dir_ = folders_.root() + "/files";
        fs::create_directories(dir_);
    }
    tmx_cli_test::CliRun cli(const std::string& args) {
        return tmx_cli_test::run_cli(port_ + args);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    tmx_reader::TmxReaderDevice& reader() { return sim_->device(); }
    void write_firmware(const std::string& name, const std::string& version = "0120") const {
        const auto image = sim::tmx_loader::make_image("TMX-410B KEY UHF" + version, 20000);
        const auto wfw = tmx::files::encode_firmware_file("TMX-410B KEY", version, image,
                                                          tmx::files::default_firmware_key());
        write_file(path(name), std::string(wfw.begin(), wfw.end()));
    }

    // The frames that change something: block writes (02 92 ADDR LEN DATA...)
    // and the UHF module's set texts ("N1," power, "N5," band).
    std::set<std::string> writes_since(size_t from) {
        std::set<std::string> out;
        const auto frames = reader().frames();
        for (size_t i = from; i < frames.size(); ++i) {
            const auto& f = frames[i];
            if (f.size() > 4 && f[1] == 0x92) out.insert("block " + std::to_string(f[2]));
            if (f.size() > 4 && f[1] == 0x41 && (f[3] == '1' || f[3] == '5'))
                out.insert(f[3] == '1' ? "power" : "band");
        }
        return out;
    }

    uhf_test::Watchdog watchdog_{std::chrono::seconds(120)};
    uhf_test::PrivateDeviceFolders folders_{"tmx-cli-settings"};
    sim::tmx_loader::FirmwareState firmware_{0x0110};
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    std::string port_;
    std::string dir_;
};

TEST_P(SettingsFileTest, SavedFileAppliedWritesOnlyTheBlocksThatDiffer) {
    ASSERT_EQ(cli("set key_delay=33 scan_time=9 power=5 band=2").code, 0);
    const std::string file = path("door.txt");
    tmx_cli_test::CliRun r = cli("settings --save " + file);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(last_line(r.out), "Command ok.");
    const std::string saved = read_file(file);
    EXPECT_EQ(saved.substr(0, saved.find('\n')),
              "# tmx410b settings model=\"TMX-410B KEY\" firmware=\"0110\" "
              "identifier=\"TMX410B200001234\"");
    // The lines are the ones settings prints, under the header.
    EXPECT_EQ(saved.substr(saved.find('\n') + 1), r.out.substr(0, r.out.rfind("Command ok.")));

    // Factory defaults put back USB mode and read card mode; the band and
    // UART speed differ too, one from the reader, one from the command line.
    ASSERT_EQ(cli("defaults").code, 0);
    ASSERT_EQ(cli("band 4").code, 0);
    size_t before = reader().frames().size();
    r = cli("set --from " + file + " uart_baud=9600");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    for (const char* line : {"key_delay=33 (was 5)\n", "scan_time=9 (was 5)\n", "band=2 (was 4)\n",
                             "uart_baud=9600 (was 115200)\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_NE(r.out.find("written: USB mode, read card mode, frequency band, UART speed\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(writes_since(before),
              (std::set<std::string>{"block 0", "block 2", "block 6", "band"}));
    EXPECT_EQ(reader().block()[1], 33);
    EXPECT_EQ(reader().block()[6], 5);  // 9600
    EXPECT_EQ(reader().band(), 2);
    EXPECT_EQ(reader().power_index(), 7);  // the "5" dBm item

    // Applied again: nothing differs, nothing is written.
    before = reader().frames().size();
    r = cli("set --from " + file + " uart_baud=9600");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("nothing to write"), std::string::npos) << r.out;
    EXPECT_EQ(writes_since(before), std::set<std::string>{});
}

// A file that is not a settings file, or one of another model, is refused
// before any setting is sent; --any-model applies the other model's file.
TEST_P(SettingsFileTest, FileThatIsNotOneOrOfAnotherModelIsRefused) {
    const std::string good = path("good.txt");
    ASSERT_EQ(cli("settings --save " + good).code, 0);
    const std::string text = read_file(good);
    const size_t before = reader().frames().size();
    struct Case {
        std::string text;
        std::string says;
    };
    const Case cases[] = {
        {replaced(text, "scan_time=", "scan_tim="), "line 12: unknown setting 'scan_tim'"},
        {replaced(text, "key_delay=5", "key_delay=256"),
         "line 6: key_delay takes a whole number from 0 to 255"},
        {replaced(text, "format=HEXADECIMAL", "format=?"), "line 19: format takes one of: ASCII"},
        {replaced(text, "band=5\n", ""),
         ": the frequency band settings are incomplete: no band line"},
        {replaced(text, "data_bit_shift=0", "data_bit_shift=4"),
         "line 25: data_bit_shift=4 is the reader's same byte as uid_bit_shift=0 on line 14"},
        {text.substr(text.find('\n') + 1), "line 1: not a settings file"},
        {text + "key_delay=7\n", "line 34: key_delay again (first on line 6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        write_file(path("bad.txt"), c.text);
        const tmx_cli_test::CliRun r = cli("set --from " + path("bad.txt"));
        EXPECT_EQ(r.code, 3) << r.out << r.err;
        EXPECT_NE(r.err.find(path("bad.txt") + (c.says[0] == ':' ? "" : " ") + c.says),
                  std::string::npos)
            << r.err;
    }
    tmx_cli_test::CliRun r = cli("set --from " + path("missing.txt"));
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("cannot read the settings file"), std::string::npos) << r.err;
    // --any-model alone, or set with nothing to set, is a usage error.
    for (const char* args : {"set --any-model key_delay=5", "set"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(cli(args).code, 1);
    }
    EXPECT_EQ(reader().frames().size(), before);  // not even a connect

    write_file(path("wie.txt"), replaced(replaced(text, "TMX-410B KEY", "TMX-410B WIE"),
                                         "key_delay=5", "key_delay=40"));
    r = cli("set --from " + path("wie.txt"));
    EXPECT_EQ(r.code, 3) << r.out << r.err;
    EXPECT_EQ(last_line(r.out), "Command error!");
    EXPECT_NE(r.err.find("was saved from a 'TMX-410B WIE' reader, this one is 'TMX-410B KEY'"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(writes_since(before), std::set<std::string>{});

    r = cli("set --from " + path("wie.txt") + " --any-model");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(reader().block()[1], 40);
}

// A save that could not be loaded back, or not written whole, leaves the
// file as it was and fails.
TEST_P(SettingsFileTest, SaveThatCannotBeWholeLeavesTheFile) {
    const std::string file = path("kept.txt");
    write_file(file, "old\n");
    reader().set_block(6, {0});  // a UART speed outside the list: shown as ?
    tmx_cli_test::CliRun r = cli("settings --save " + file);
    EXPECT_EQ(r.code, 5) << r.out << r.err;
    EXPECT_EQ(last_line(r.out), "Command error!");
    EXPECT_NE(r.err.find(file + " not written: the reader's uart_baud=?"), std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(file), "old\n");

    reader().set_block(6, {10});
    fs::create_directories(path("folder"));
    r = cli("settings --save " + path("folder"));
    EXPECT_EQ(r.code, 4) << r.out << r.err;
    EXPECT_EQ(last_line(r.out), "Command error!");
    EXPECT_NE(r.err.find("cannot write " + path("folder")), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(path("folder")));
}

// A block the reader does not take stops the run: what was written and
// what was not is said, and the outcome is a failure.
TEST_P(SettingsFileTest, BlockTheReaderDoesNotTakeStopsTheRun) {
    const std::string file = path("door.txt");
    ASSERT_EQ(cli("settings --save " + file).code, 0);
    write_file(file, replaced(replaced(read_file(file), "wiegand=26", "wiegand=34"), "key_delay=5",
                              "key_delay=40"));
    const tmx_cli_test::CliRun r = cli("set --from " + file + " uart_baud=9600");
    EXPECT_EQ(r.code, 5) << r.out << r.err;
    EXPECT_EQ(last_line(r.out), "Command error!");
    EXPECT_NE(r.err.find("the reader did not take the Wiegand type settings"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("written: USB mode; not written: Wiegand type, UART speed"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(reader().block()[1], 40);
    EXPECT_EQ(reader().block()[6], 10);  // not tried after the failure
}

INSTANTIATE_TEST_SUITE_P(Transports, SettingsFileTest,
                         ::testing::Values(tmx_reader::Transport::Usb,
                                           tmx_reader::Transport::Serial),
                         [](const auto& p) {
                             return p.param == tmx_reader::Transport::Usb ? "Usb" : "Serial";
                         });

// The loader is reached through the bridge: USB only.
class KeepSettingsTest : public SettingsFileTest {};

TEST_P(KeepSettingsTest, UpgradeThatClearsTheSettingsGetsThemBack) {
    write_firmware("new.wfw");
    ASSERT_EQ(cli("set key_delay=33 power=5 band=2").code, 0);

    const tmx_cli_test::CliRun r = cli("firmware " + path("new.wfw") + " --keep-settings");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(reader().firmware(), 0x0120);
    const std::string folder = folders_.runtime_dir() + "/settings/";
    const size_t at = r.out.find("settings saved to " + folder + "tmx410b-TMX410B200001234-");
    ASSERT_NE(at, std::string::npos) << r.out;
    const size_t start = at + std::string("settings saved to ").size();
    const std::string saved = read_file(r.out.substr(start, r.out.find('\n', start) - start));
    EXPECT_NE(saved.find("firmware=\"0110\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nkey_delay=33\n"), std::string::npos) << saved;
    // Saved before the upgrade began, written back after the reconnect,
    // and the upgrade's outcome still the last line.
    EXPECT_LT(at, r.out.find("progress 10\n"));
    const size_t back = r.out.find(
        "settings: the upgrade changed USB mode, RF power, frequency band; written back\n");
    ASSERT_NE(back, std::string::npos) << r.out;
    EXPECT_GT(back, r.out.find("Connected : TMX-410B KEY UHF0120\n"));
    EXPECT_NE(r.out.find("key_delay=33 (was 5)\n"), std::string::npos) << r.out;
    EXPECT_EQ(last_line(r.out), "Firmware upgrade ok.");
    EXPECT_EQ(reader().block()[1], 33);
    EXPECT_EQ(reader().power_index(), 7);  // the "5" dBm item
    EXPECT_EQ(reader().band(), 2);
}

// A write-back the reader refuses: the upgrade's line, then the failure
// as the last line, and the saved file named for set --from.
TEST_P(KeepSettingsTest, WriteBackThatFailsEndsWithCommandError) {
    write_firmware("0120.wfw", "0120");
    write_firmware("0130.wfw", "0130");
    for (const char* progress : {"text", "json"}) {
        SCOPED_TRACE(progress);
        reader().set_block(kWiegandAddress, {1});  // the upgrade clears it, the reader keeps 0
        ASSERT_EQ(cli("set key_delay=33").code, 0);
        // Each run upgrades to another version, which clears the settings.
        const std::string wfw = std::string(progress) == "text" ? "0120.wfw" : "0130.wfw";
        const tmx_cli_test::CliRun r =
            cli("firmware " + path(wfw) + " --keep-settings --progress " + progress);
        EXPECT_EQ(r.code, 5) << r.out << r.err;
        EXPECT_NE(r.err.find("the reader did not take the Wiegand type settings; written: USB "
                             "mode; not written: Wiegand type; the settings from before the "
                             "upgrade are in "),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(reader().block()[1], 33);
        if (std::string(progress) == "text") {
            EXPECT_NE(r.out.find("Firmware upgrade ok.\nCommand error!\n"), std::string::npos)
                << r.out;
            EXPECT_EQ(last_line(r.out), "Command error!");
        } else {
            EXPECT_NE(last_line(r.out).find("\"result\":\"error\",\"reason\":\"the reader did "
                                            "not take the Wiegand type settings"),
                      std::string::npos)
                << r.out;
        }
    }
}

// A reader in its loader has no settings to read: nothing is downloaded.
TEST_P(KeepSettingsTest, ReaderInItsLoaderIsRefused) {
    write_firmware("new.wfw");
    ASSERT_EQ(cli("send 02 F9 --expect 3").code, 0);
    ASSERT_TRUE(reader().in_loader());
    const tmx_cli_test::CliRun r = cli("firmware " + path("new.wfw") + " --keep-settings");
    EXPECT_EQ(r.code, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("--keep-settings: a reader in its loader has no settings to read"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(last_line(r.out), "Command error!");
    EXPECT_EQ(firmware_.stats().blocks_stored, 0u);
    EXPECT_TRUE(reader().in_loader());
}

INSTANTIATE_TEST_SUITE_P(Usb, KeepSettingsTest, ::testing::Values(tmx_reader::Transport::Usb),
                         [](const auto&) { return "Usb"; });

}  // namespace
