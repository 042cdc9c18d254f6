// A link to a simulated reader behind the simulated bridge, with a host
// that records the pauses it is asked for and keeps them short.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/system.h"
#include "sim/tmx_loader.h"
#include "tmx/frame/link.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/support.h"

namespace tmx::session_test {

class FastHost : public LinkHost {
  public:
    std::vector<uint32_t> pauses;  // of 100 ms and more, in order
    std::function<void()> on_pump;
    std::string port_text() const override { return kUsbPortName; }
    void pause_ms(uint32_t ms) override {
        if (ms >= 100) pauses.push_back(ms);
        platform::sleep_ms(std::min<uint32_t>(ms, 5));
    }
    void pump() override {
        if (on_pump) on_pump();
    }
};

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        plug();
        link_ = std::make_unique<TmxLink>(host_);
    }
    void TearDown() override {
        link_.reset();
        sim_.reset();
    }
    void plug(tmx_reader::ReaderOptions reader = {}) {
        tmx_reader::SimOptions o;
        o.reader = reader;
        o.reader.firmware = firmware_.firmware();
        sim_ = std::make_unique<tmx_reader::TmxReaderSim>(o);
        sim::tmx_loader::install(sim_->device(), firmware_);
        std::string error;
        ASSERT_TRUE(sim_->start(&error)) << error;
    }
    tmx_reader::TmxReaderDevice& reader() { return sim_->device(); }
    // Frames of one instruction the reader took.
    std::vector<Bytes> frames_of(uint8_t instruction) {
        std::vector<Bytes> out;
        for (auto& f : reader().frames())
            if (f.size() >= 2 && f[1] == instruction) out.push_back(f);
        return out;
    }

    uhf_test::Watchdog watchdog_{std::chrono::seconds(120)};
    uhf_test::PrivateDeviceFolders folders_{"tmx-session"};
    sim::tmx_loader::FirmwareState firmware_{0x0110};
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    FastHost host_;
    std::unique_ptr<TmxLink> link_;
};

}  // namespace tmx::session_test
