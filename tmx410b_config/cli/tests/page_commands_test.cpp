// tmx410b-cli's cards, test, action and firmware commands against a reader
// this test runs behind the simulated bridge, with its loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

class PageCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        tmx_reader::SimOptions o;
        o.reader.firmware = firmware_.firmware();
        sim_ = std::make_unique<tmx_reader::TmxReaderSim>(o);
        sim::tmx_loader::install(sim_->device(), firmware_);
        std::string error;
        ASSERT_TRUE(sim_->start(&error)) << error;
        dir_ = folders_.root() + "/files";
        fs::create_directories(dir_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    tmx_reader::TmxReaderDevice& reader() { return sim_->device(); }

    uhf_test::Watchdog watchdog_{std::chrono::seconds(100)};
    uhf_test::PrivateDeviceFolders folders_{"tmx-cli-pages"};
    sim::tmx_loader::FirmwareState firmware_{0x0110};
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    std::string dir_;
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

TEST_F(PageCommandsTest, TestAndAction) {
    uhf_test::ProgramRun r = run("test --cycles 2");
    EXPECT_EQ(r.code, 0);
    ASSERT_GE(r.out.size(), 40u);
    EXPECT_NE(r.out.find("   UID=00000080315C19A204\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - 12), "Command ok.\n");

    EXPECT_EQ(run("action 0x5 300").out, "Command ok.\n");
    uint8_t time = 0;
    EXPECT_EQ(reader().last_action(&time), 0x05);
    EXPECT_EQ(time, 0x2C);
    EXPECT_EQ(run("action 16 1").code, 3);
}

TEST_F(PageCommandsTest, FirmwareUpgradeAndWrongModel) {
    const auto image = sim::tmx_loader::make_image("TMX-410B KEY UHF0120", 20000);
    auto file = tmx::files::encode_firmware_file("TMX-410B KEY", "0120", image,
                                                 tmx::files::default_firmware_key());
    write("new.wfw", std::string(file.begin(), file.end()));
    file = tmx::files::encode_firmware_file("TMX-500 KEY", "0120", image,
                                            tmx::files::default_firmware_key());
    write("other.wfw", std::string(file.begin(), file.end()));

    uhf_test::ProgramRun r = run("firmware " + path("other.wfw"));
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.out.find("Firmware type error!"), std::string::npos) << r.out;
    EXPECT_EQ(firmware_.stats().sessions, 0u);

    r = run("firmware " + path("new.wfw"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Firmware load ok.\nprogress 10\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Firmware upgrade.......\nprogress 100\nFirmware upgrade ok.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Connected : TMX-410B KEY UHF0120"), std::string::npos) << r.out;
    EXPECT_EQ(reader().firmware(), 0x0120);
}

}  // namespace
