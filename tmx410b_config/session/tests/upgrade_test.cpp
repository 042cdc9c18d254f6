// The firmware upgrade through the download library into the simulated
// reader's loader: texts, progress, pauses and beeps in order, the model
// check before anything is sent, and each loader fault's outcome.
#include "tmx/session/upgrade.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include "dfu/dfu.h"

#include "session_fixture.h"

namespace tmx::session_test {
namespace {

namespace fs = std::filesystem;
using session::UpgradeOutcome;

class RecordingUpgradeHost : public session::UpgradeHost {
  public:
    explicit RecordingUpgradeHost(std::unique_ptr<TmxLink>& link) : link_(link) {}
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    std::vector<int> progress_values;
    std::vector<int> beeps;
    std::vector<bool> enabled;
    std::string type, version;
    int shows = 0;

    void form_enabled(bool e) override { enabled.push_back(e); }
    void message(std::string_view t) override { messages.emplace_back(t); }
    void status(std::string_view t) override { statuses.emplace_back(t); }
    void beep(int hz, int) override { beeps.push_back(hz); }
    void progress(int p, int) override { progress_values.push_back(p); }
    void firmware_shown(const std::string& t, const std::string& v) override {
        type = t;
        version = v;
    }
    void show_handler() override {
        ++shows;
        if (link_->connected()) {
            link_->disconnect();
            link_->clear_connected();
        }
        link_->connect();
    }

  private:
    std::unique_ptr<TmxLink>& link_;
};

class UpgradeTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("tmx-upgrade-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        ASSERT_TRUE(link_->connect());
        EXPECT_EQ(link_->version().firmware, 0x0110u);
    }
    void TearDown() override {
        SessionTest::TearDown();
        fs::remove_all(dir_);
    }
    std::string firmware_file(const std::string& type, const std::string& version_text) {
        const auto image = sim::tmx_loader::make_image(version_text, 40000);
        const auto bytes = files::encode_firmware_file(type, version_text.substr(16), image,
                                                       files::default_firmware_key());
        const std::string path = (dir_ / "fw.wfw").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    session::UpgradeResult upgrade(const std::string& path) {
        return session::run_upgrade(*link_, upgrade_host_, path);
    }

    fs::path dir_;
    RecordingUpgradeHost upgrade_host_{link_};
    const std::string kNew = "TMX-410B KEY UHF0120";
};

TEST_F(UpgradeTest, UpgradeToNewerFirmwareEnablesTheBitShiftBar) {
    EXPECT_FALSE(model_enabling(link_->version()).uid_shift_bit);
    const auto r = upgrade(firmware_file("TMX-410B KEY", kNew));
    EXPECT_EQ(r.outcome, UpgradeOutcome::Ok);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(upgrade_host_.messages,
              (std::vector<std::string>{"", "Firmware load ok.", "Firmware upgrade.",
                                        "Firmware upgrade..", "Firmware upgrade...",
                                        "Firmware upgrade....", "Firmware upgrade......",
                                        "Firmware upgrade.......", "Firmware upgrade ok."}));
    EXPECT_EQ(upgrade_host_.progress_values,
              (std::vector<int>{0, 10, 30, 35, 40, 43, 45, 47, 60, 85, 90, 100}));
    EXPECT_EQ(upgrade_host_.beeps, (std::vector<int>{2730}));
    EXPECT_EQ(upgrade_host_.type, "TMX-410B KEY");
    EXPECT_EQ(upgrade_host_.version, "0120");
    // Disabled once at the start, enabled once at the end.
    EXPECT_EQ(upgrade_host_.enabled, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(upgrade_host_.shows, 1);
    std::vector<uint32_t> long_pauses;
    for (uint32_t p : host_.pauses)
        if (p >= 200) long_pauses.push_back(p);
    EXPECT_EQ(long_pauses, (std::vector<uint32_t>{200, 200, 1500, 500, 1500, 1500, 200, 200, 200,
                                                  200, 200, 200, 3000}));
    ASSERT_TRUE(link_->connected());
    EXPECT_EQ(link_->version().text, kNew);
    EXPECT_TRUE(model_enabling(link_->version()).uid_shift_bit);
}

TEST_F(UpgradeTest, RefusedFilesSendNothing) {
    const size_t before = reader().frames().size();
    auto r = upgrade(firmware_file("TMX-999 KEY", kNew));
    EXPECT_EQ(r.outcome, UpgradeOutcome::LoadFailed);
    EXPECT_EQ(upgrade_host_.messages.back(), "Firmware type error!");
    EXPECT_EQ(upgrade_host_.beeps, (std::vector<int>{300}));
    EXPECT_EQ(reader().frames().size(), before);
    EXPECT_EQ(firmware_.stats().sessions, 0u);

    r = upgrade((dir_ / "missing.wfw").string());
    EXPECT_EQ(r.outcome, UpgradeOutcome::LoadFailed);
    EXPECT_EQ(upgrade_host_.messages.back(), "Firmware load error!");
    r = upgrade("  ");
    EXPECT_EQ(upgrade_host_.messages.back(), "Select firmware file.");

    // No image, or more than the reader takes: nothing would be flashed, or
    // a cut image, each reported as done.
    for (const size_t size : {size_t{0}, size_t{63489}}) {
        SCOPED_TRACE(size);
        const auto bytes =
            files::encode_firmware_file("TMX-410B KEY", "0120", std::vector<uint8_t>(size, 0x11),
                                        files::default_firmware_key());
        const std::string path = (dir_ / "sized.wfw").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        r = upgrade(path);
        EXPECT_EQ(r.outcome, UpgradeOutcome::LoadFailed);
        EXPECT_EQ(upgrade_host_.messages.back(), "Firmware load error!");
        EXPECT_NE(r.reason.find(size == 0 ? "empty" : "63489"), std::string::npos) << r.reason;
    }
    EXPECT_EQ(reader().frames().size(), before);
    EXPECT_EQ(firmware_.stats().sessions, 0u);
    EXPECT_TRUE(upgrade_host_.enabled.back());
}

// The model is recorded when 02 F9 goes and forgotten once the reader is
// back in an application, so only an unfinished upgrade leaves a record.
TEST_F(UpgradeTest, TheModelIsRecordedWhileTheReaderIsInItsLoader) {
    const std::string bridge = session::bridge_path();
    ASSERT_FALSE(bridge.empty());
    std::optional<std::string> during;
    host_.on_pump = [&] {
        if (reader().in_loader() && !during) during = session::recorded_upgrade_model(bridge);
    };
    EXPECT_EQ(upgrade(firmware_file("TMX-410B KEY", kNew)).outcome, UpgradeOutcome::Ok);
    host_.on_pump = nullptr;
    EXPECT_EQ(during, std::optional<std::string>("TMX-410B KEY"));
    EXPECT_FALSE(session::recorded_upgrade_model(bridge));
}

TEST_F(UpgradeTest, FourFailedDownloadsResetTheReaderAndReconnect) {
    firmware_.set_faults({.fail_block = 3, .fail_block_times = 1000});
    const auto r = upgrade(firmware_file("TMX-410B KEY", kNew));
    EXPECT_EQ(r.outcome, UpgradeOutcome::DownloadFailed);
    EXPECT_EQ(r.attempts, 4);
    EXPECT_EQ(upgrade_host_.messages.back(), "Firmware upgrade error!");
    EXPECT_EQ(upgrade_host_.beeps, (std::vector<int>{300}));
    EXPECT_EQ(upgrade_host_.progress_values,
              (std::vector<int>{0, 10, 30, 35, 40, 43, 45, 47, 60, 65, 70, 75, 80}));
    EXPECT_EQ(upgrade_host_.shows, 1);
    EXPECT_EQ(firmware_.stats().resets, 1u);
    ASSERT_TRUE(link_->connected());
    EXPECT_EQ(link_->version().firmware, 0x0110u);
    EXPECT_TRUE(upgrade_host_.enabled.back());
}

TEST_F(UpgradeTest, ReaderThatStaysInItsApplicationStillWorks) {
    firmware_.set_faults({.refuse_loader = true});
    const auto r = upgrade(firmware_file("TMX-410B KEY", kNew));
    EXPECT_EQ(r.outcome, UpgradeOutcome::NoLoader);
    EXPECT_EQ(r.attempts, 0);
    EXPECT_EQ(upgrade_host_.messages.back(), "Firmware upgrade error!");
    EXPECT_EQ(upgrade_host_.beeps, (std::vector<int>{300}));
    EXPECT_FALSE(link_->connected());
    ASSERT_TRUE(link_->connect());
    EXPECT_EQ(link_->version().firmware, 0x0110u);
}

TEST_F(UpgradeTest, LostAcknowledgementAndRetriedBlockStillUpgrade) {
    firmware_.set_faults({.fail_block = 100, .fail_block_times = 1, .drop_ack_block = 200});
    const auto r = upgrade(firmware_file("TMX-410B KEY", kNew));
    EXPECT_EQ(r.outcome, UpgradeOutcome::Ok);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(link_->version().text, kNew);
}

TEST_F(UpgradeTest, UnplugMidDownloadFailsAndThePluggedInReaderKeepsItsFirmware) {
    std::thread unplugger([&] {
        uhf_test::eventually([&] { return firmware_.next_block() >= 100; },
                             std::chrono::seconds(60));
        sim_->bridge()->unplug();
    });
    const auto r = upgrade(firmware_file("TMX-410B KEY", kNew));
    unplugger.join();
    EXPECT_EQ(r.outcome, UpgradeOutcome::DownloadFailed);
    EXPECT_EQ(r.attempts, 4);
    EXPECT_EQ(upgrade_host_.messages.back(), "Firmware upgrade error!");
    EXPECT_FALSE(link_->connected());  // nothing to reconnect to

    sim_.reset();
    plug();
    ASSERT_TRUE(link_->connect());
    EXPECT_EQ(link_->version().firmware, 0x0110u);
    // And a full upgrade goes through afterwards.
    EXPECT_EQ(upgrade(firmware_file("TMX-410B KEY", kNew)).outcome, UpgradeOutcome::Ok);
    EXPECT_EQ(link_->version().text, kNew);
}

// Ctrl+C during a download: it ends at a block boundary with the reader in
// its loader. A later run finds it there and finishes the upgrade.
TEST_F(UpgradeTest, ACancelledUpgradeIsFinishedFromTheLoader) {
    std::atomic<bool> cancel{false};
    std::thread interrupter([&] {
        uhf_test::eventually([&] { return firmware_.next_block() >= 100; },
                             std::chrono::seconds(60));
        cancel = true;
        DFU_Cancel();
    });
    const std::string file = firmware_file("TMX-410B KEY", kNew);
    auto r = session::run_upgrade(*link_, upgrade_host_, file, {}, session::library_dfu_calls(),
                                  &cancel);
    interrupter.join();
    DFU_Clear_Cancel();
    EXPECT_EQ(r.outcome, UpgradeOutcome::Cancelled);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_TRUE(r.in_loader);
    EXPECT_NE(r.reason.find("cancelled before block"), std::string::npos) << r.reason;
    EXPECT_EQ(firmware_.stats().resets, 0u);
    EXPECT_TRUE(reader().in_loader());

    // Another run of the tool: the reader answers only as its loader.
    link_ = std::make_unique<TmxLink>(host_);
    EXPECT_FALSE(link_->connect());
    EXPECT_EQ(link_->failure(), LinkFailure::InLoader);
    EXPECT_STREQ(failure_text(LinkFailure::InLoader),
                 "the reader is in its loader; run firmware FILE to finish the upgrade");
    upgrade_host_.messages.clear();
    r = upgrade(file);
    EXPECT_EQ(r.outcome, UpgradeOutcome::Ok);
    EXPECT_TRUE(r.from_loader);
    EXPECT_TRUE(r.reason.empty());
    EXPECT_EQ(upgrade_host_.messages.back(), "Firmware upgrade ok.");
    EXPECT_EQ(link_->version().text, kNew);
}

// The library's reason of a failure reaches the caller.
TEST_F(UpgradeTest, AFailedDownloadSaysWhy) {
    firmware_.set_faults({.restart_block = 5});
    const auto r = upgrade(firmware_file("TMX-410B KEY", kNew));
    EXPECT_EQ(r.outcome, UpgradeOutcome::DownloadFailed);
    EXPECT_EQ(r.attempts, 4);
    EXPECT_NE(r.reason.find("block 5 of"), std::string::npos) << r.reason;
}

}  // namespace
}  // namespace tmx::session_test
