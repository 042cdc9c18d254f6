// The download library against the simulated reader behind the simulated
// bridge: entering the loader, downloads good and bad, each loader fault,
// and a loader (and reader) that still works afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "dfu/dfu.h"
#include "hid_test_support.h"
#include "platform/hid.h"
#include "qub_bridge/qub_bridge.h"
#include "sim/tmx_loader.h"
#include "tmx_reader/tmx_reader_sim.h"

namespace {

namespace hid = platform::hid;
using sim::tmx_loader::FirmwareState;

constexpr uint32_t kVendor = qub_bridge::kDefaultVendorId;
constexpr uint32_t kProduct = qub_bridge::kDefaultProductId;
const std::string kOld = "TMX-410B KEY UHF0110";
const std::string kNew = "TMX-410B KEY UHF0120";

uint32_t checksum(const std::vector<uint8_t>& image) {
    return std::accumulate(image.begin(), image.end(), 0u) & 0xFFFF;
}

class DownloadTest : public ::testing::Test {
  protected:
    DownloadTest() { plug(); }

    // A reader with the firmware the state holds, behind a fresh bridge.
    void plug() {
        tmx_reader::SimOptions options;
        options.reader.firmware = state_.firmware();
        sim_ = std::make_unique<tmx_reader::TmxReaderSim>(options);
        sim::tmx_loader::install(sim_->device(), state_);
        std::string error;
        ASSERT_TRUE(sim_->start(&error)) << error;
    }

    // One application frame over the bridge; the reply's bytes.
    std::vector<uint8_t> app_exchange(std::vector<uint8_t> frame) {
        hid::DevicePtr dev(hid::open(sim_->path()));
        if (!dev) return {};
        std::vector<uint8_t> report(64, 0);
        report[0] = static_cast<uint8_t>(frame.size());
        std::copy(frame.begin(), frame.end(), report.begin() + 1);
        if (hid::write_output_report(dev.get(), report.data(), report.size(), 1000) != 64)
            return {};
        std::vector<uint8_t> in(64);
        std::vector<uint8_t> reply;
        while (hid::read_input_report(dev.get(), in.data(), in.size(), 200) > 0)
            reply.insert(reply.end(), in.begin() + 1, in.begin() + 1 + in[0]);
        return reply;
    }

    std::string app_version() {
        auto reply = app_exchange({0x02, 0xA1});
        if (reply.size() != 23) return {};
        return std::string(reply.begin() + 3, reply.end());
    }

    void enter_loader() {
        app_exchange({0x02, 0xF9});
        ASSERT_EQ(DFU_Reset_To_ISP(kVendor, kProduct), 1) << DFU_Error_Text(DFU_Last_Error());
        EXPECT_TRUE(sim_->device().in_loader());
    }

    int download(const std::vector<uint8_t>& image) {
        return DFU_Download(image.data(), 0, static_cast<uint32_t>(image.size()), checksum(image));
    }

    hid_test::Watchdog watchdog_{std::chrono::seconds(120), "dfu test"};
    hid_test::PrivateRuntimeDir runtime_;
    FirmwareState state_{0x0110};
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    const std::vector<uint8_t> image_ = sim::tmx_loader::make_image(kNew, 63488);
};

TEST_F(DownloadTest, UpgradeRestartsWithTheNewVersion) {
    EXPECT_EQ(app_version(), kOld);
    enter_loader();
    EXPECT_EQ(download(image_), 1) << DFU_Error_Text(DFU_Last_Error());
    DFU_Reset_To_AP();
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_NONE);
    EXPECT_EQ(state_.image(), image_);
    EXPECT_EQ(app_version(), kNew);
}

TEST_F(DownloadTest, LoaderNotEnteredWithoutTheCommandOrWhenItRefuses) {
    // No 02 F9 first: the application ignores the query.
    EXPECT_EQ(DFU_Reset_To_ISP(kVendor, kProduct), 0);
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_NO_LOADER);
    EXPECT_EQ(DFU_Download(image_.data(), 0, 16, 0), 0);
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_NOT_IN_LOADER);

    state_.set_faults({.refuse_loader = true});
    app_exchange({0x02, 0xF9});
    EXPECT_EQ(DFU_Reset_To_ISP(kVendor, kProduct), 0);
    EXPECT_FALSE(sim_->device().in_loader());
    EXPECT_EQ(app_version(), kOld);

    EXPECT_EQ(DFU_Reset_To_ISP(kVendor, kProduct + 1), 0);
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_NO_BRIDGE);
    EXPECT_STREQ(DFU_Last_Error_Text(),
                 "the loader was not reached: no bridge with these identifiers");
}

TEST_F(DownloadTest, RefusedDownloadsLeaveALoaderThatTakesAFullOne) {
    enter_loader();
    // Wrong checksum: every block goes, the loader refuses the image.
    EXPECT_EQ(DFU_Download(image_.data(), 0, 63488, checksum(image_) + 1), 0);
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_REFUSED_BASE + 8u);
    // Over the application area.
    std::vector<uint8_t> big(63489, 0x11);
    EXPECT_EQ(download(big), 0);
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_REFUSED_BASE + 1u);
    EXPECT_EQ(DFU_Download(image_.data(), 1, 63488, checksum(image_)), 0);
    // Twice in a row, then the reset.
    EXPECT_EQ(download(image_), 1);
    EXPECT_EQ(download(image_), 1);
    DFU_Reset_To_AP();
    EXPECT_EQ(app_version(), kNew);
}

TEST_F(DownloadTest, EmptyAndOneByteImages) {
    enter_loader();
    const uint8_t one = 0x7F;
    EXPECT_EQ(DFU_Download(&one, 0, 1, 0x7F), 1);
    EXPECT_EQ(DFU_Download(nullptr, 0, 0, 0), 1);
    DFU_Reset_To_AP();
    // An image without a version record keeps the version text.
    EXPECT_EQ(app_version(), kOld);
    EXPECT_TRUE(state_.image().empty());
}

TEST_F(DownloadTest, FailedBlockIsSentAgain) {
    state_.set_faults({.fail_block = 300, .fail_block_times = 2});
    enter_loader();
    EXPECT_EQ(download(image_), 1);
    EXPECT_EQ(state_.stats().naks, 2u);
    DFU_Reset_To_AP();
    EXPECT_EQ(app_version(), kNew);
}

TEST_F(DownloadTest, BlockThatNeverStoresFailsTheAttemptOnly) {
    state_.set_faults({.fail_block = 10, .fail_block_times = 1000});
    enter_loader();
    EXPECT_EQ(download(image_), 0);
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_REFUSED_BASE + 6u);
    EXPECT_STREQ(DFU_Last_Error_Text(),
                 "block 10 of 1134 refused 4 times: the loader could not store a block");
    state_.set_faults({});
    EXPECT_EQ(download(image_), 1);
    DFU_Reset_To_AP();
    EXPECT_EQ(app_version(), kNew);
}

// A loader that sends the download back to block 0 every time it reaches
// block 3 would keep the host busy for ever; the attempt ends instead, with
// the reason, and the loader still takes a good download afterwards.
TEST_F(DownloadTest, ALoaderThatKeepsSendingTheDownloadBackEndsTheAttempt) {
    state_.set_faults({.restart_block = 3});
    enter_loader();
    EXPECT_EQ(download(image_), 0);
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_REFUSED_BASE + 4u);
    EXPECT_STREQ(DFU_Last_Error_Text(),
                 "block 3 of 1134 asked for 4 times: the loader keeps sending the download back");
    EXPECT_LE(state_.stats().naks, 4u);
    state_.set_faults({});
    EXPECT_EQ(download(image_), 1);
    EXPECT_STREQ(DFU_Last_Error_Text(), "");
    DFU_Reset_To_AP();
    EXPECT_EQ(app_version(), kNew);
}

// A cancel ends the download at a block boundary and leaves the reader in
// its loader, where it is found again and the download finished.
TEST_F(DownloadTest, ACancelStopsAtABlockAndTheLoaderIsFoundAgain) {
    EXPECT_EQ(DFU_Loader_Present(kVendor, kProduct), 0);
    enter_loader();
    std::thread canceller([&] {
        hid_test::eventually([&] { return state_.next_block() >= 100; }, std::chrono::seconds(30));
        DFU_Cancel();
    });
    EXPECT_EQ(download(image_), 0);
    canceller.join();
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_CANCELLED);
    EXPECT_NE(std::string(DFU_Last_Error_Text()).find("the reader is in its loader"),
              std::string::npos);
    EXPECT_LT(state_.next_block(), 1134u);
    EXPECT_EQ(download(image_), 0);  // the request stands until cleared
    DFU_Clear_Cancel();

    // A program started afresh finds the reader in its loader and finishes.
    EXPECT_EQ(DFU_Loader_Present(kVendor, kProduct), 1);
    EXPECT_EQ(DFU_Reset_To_ISP(kVendor, kProduct), 1);
    EXPECT_EQ(download(image_), 1);
    DFU_Reset_To_AP();
    EXPECT_EQ(DFU_Loader_Present(kVendor, kProduct), 0);
    EXPECT_EQ(app_version(), kNew);
}

TEST_F(DownloadTest, LostAcknowledgementIsRepeatedNotStoredTwice) {
    state_.set_faults({.drop_ack_block = 500});
    enter_loader();
    EXPECT_EQ(download(image_), 1);
    EXPECT_EQ(state_.stats().blocks_repeated, 1u);
    DFU_Reset_To_AP();
    EXPECT_EQ(state_.image(), image_);
}

TEST_F(DownloadTest, UnplugMidDownloadKeepsTheOldFirmware) {
    enter_loader();
    std::thread unplugger([&] {
        hid_test::eventually([&] { return state_.next_block() >= 200; }, std::chrono::seconds(30));
        sim_->bridge()->unplug();
    });
    EXPECT_EQ(download(image_), 0);
    unplugger.join();
    EXPECT_EQ(DFU_Last_Error(), DFU_ERROR_BRIDGE_GONE);
    EXPECT_EQ(download(image_), 0);
    DFU_Reset_To_AP();

    // Plugged in again: the old application, and a full upgrade works.
    sim_.reset();
    plug();
    EXPECT_EQ(app_version(), kOld);
    enter_loader();
    EXPECT_EQ(download(image_), 1);
    DFU_Reset_To_AP();
    EXPECT_EQ(app_version(), kNew);
}

}  // namespace
