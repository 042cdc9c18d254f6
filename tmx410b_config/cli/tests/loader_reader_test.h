// A reader behind the simulated bridge, with its loader, and a folder of
// files for one test: the fixture of the tests that download firmware.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "sim/tmx_loader.h"
#include "tmx_files/firmware_file.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/support.h"

namespace tmx_cli_test {

class LoaderReaderTest : public ::testing::Test {
  protected:
    LoaderReaderTest(const std::string& folders, std::chrono::seconds watchdog)
        : watchdog_(watchdog), folders_(folders) {}

    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        tmx_reader::SimOptions o;
        o.reader.firmware = firmware_.firmware();
        sim_ = std::make_unique<tmx_reader::TmxReaderSim>(o);
        sim::tmx_loader::install(sim_->device(), firmware_);
        std::string error;
        ASSERT_TRUE(sim_->start(&error)) << error;
        dir_ = folders_.root() + "/files";
        std::filesystem::create_directories(dir_);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A firmware file for the simulated loader, of `type` and `size` image
    // bytes; its path.
    std::string write_firmware(const std::string& name, const std::string& type = "TMX-410B KEY",
                               size_t size = 20000) const {
        const auto image = sim::tmx_loader::make_image("TMX-410B KEY UHF0120", size);
        const auto file = tmx::files::encode_firmware_file(type, "0120", image,
                                                           tmx::files::default_firmware_key());
        write(name, std::string(file.begin(), file.end()));
        return path(name);
    }
    tmx_reader::TmxReaderDevice& reader() { return sim_->device(); }

    uhf_test::Watchdog watchdog_;
    uhf_test::PrivateDeviceFolders folders_;
    sim::tmx_loader::FirmwareState firmware_{0x0110};
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    std::string dir_;
};

}  // namespace tmx_cli_test
