// Enumeration in a registration folder that holds junk or belongs to someone
// else: the junk is skipped without blocking or reading it whole, and an
// unsafe folder is not used at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/hid.h"
#include "platform/hid_virtual.h"
#include "platform/system.h"
#include "uhf_test/support.h"

namespace fs = std::filesystem;
using namespace platform::hid;

namespace {

class SilentHandler : public VirtualDeviceHandler {
  public:
    void on_output_report(const uint8_t*, size_t) override {}
    bool on_set_feature(const uint8_t*, size_t) override { return true; }
    bool on_get_feature(std::vector<uint8_t>&) override { return true; }
};

VirtualDeviceConfig config(const std::string& name) {
    VirtualDeviceConfig c;
    c.name = name;
    c.vendor_id = 0x1234;
    c.product_id = 0x5678;
    c.usage_page = 0x000C;
    c.usage = 0x0001;
    c.input_report_length = 8;
    c.output_report_length = 8;
    c.feature_report_length = 4;
    return c;
}

std::vector<std::string> listed() {
    std::vector<DeviceInfo> all;
    EXPECT_TRUE(enumerate(all));
    std::vector<std::string> out;
    for (auto& d : all)
        if (d.path.rfind("vhid:", 0) == 0) out.push_back(d.path);
    return out;
}

class HidRegistration : public ::testing::Test {
  protected:
    uhf_test::Watchdog watchdog{std::chrono::seconds(30), "hid registration test"};
    uhf_test::PrivateDeviceFolders folders{"uhf-hidreg"};
    SilentHandler handler;
};

std::string valid_text(const std::string& extra = "") {
    return "vendor=0x1234\nproduct=0x5678\nusage_page=0xc\nusage=0x1\npid=" +
           std::to_string(::getpid()) + "\n" + extra;
}

}  // namespace

// Each junk entry sits beside a listening socket of its own, so only the
// entry file decides whether it is listed.
TEST_F(HidRegistration, JunkEntriesAreSkippedAndTheGoodOneListed) {
    auto good = VirtualDevice::create(config("good"), handler);
    ASSERT_TRUE(good);
    const std::string pid = std::to_string(::getpid());
    const std::string wrapped_pid =
        std::to_string((1ull << 32) + static_cast<uint64_t>(::getpid()));
    struct Junk {
        const char* name;
        std::function<void(const std::string& file)> make;
    } junk[] = {
        {"fifo", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }},
        {"huge",
         [](const std::string& f) {
             std::ofstream(f) << valid_text();
             fs::resize_file(f, 200u * 1024 * 1024);
         }},
        {"padded",
         [](const std::string& f) {
             std::ofstream(f) << valid_text("#" + std::string(5000, 'x'));
         }},
        {"garbage",
         [](const std::string& f) {
             std::ofstream(f) << valid_text(
                 "\x7f"
                 "ELF\x02\x01\x01\n");
         }},
        {"novendor",
         [&](const std::string& f) { std::ofstream(f) << "product=0x5678\npid=" << pid << "\n"; }},
        {"nopid",
         [](const std::string& f) { std::ofstream(f) << "vendor=0x1234\nproduct=0x5678\n"; }},
        {"dead",
         [](const std::string& f) {
             std::ofstream(f) << "vendor=0x1234\nproduct=0x5678\npid=999999999\n";
         }},
        {"widepid",
         [&](const std::string& f) {
             std::ofstream(f) << "vendor=0x1234\nproduct=0x5678\npid=" << wrapped_pid << "\n";
         }},
        {"widevendor",
         [&](const std::string& f) {
             std::ofstream(f) << "vendor=0x11234\nproduct=0x5678\npid=" << pid << "\n";
         }},
        {"wideproduct",
         [&](const std::string& f) {
             std::ofstream(f) << "vendor=0x1234\nproduct=70136\npid=" << pid << "\n";
         }},
    };
    std::vector<std::unique_ptr<VirtualDevice>> devices;
    for (const Junk& j : junk) {
        auto device = VirtualDevice::create(config(j.name), handler);
        ASSERT_TRUE(device) << j.name;
        const std::string file = virtual_registration_dir() + "/" + j.name + ".hid";
        fs::remove(file);
        j.make(file);
        devices.push_back(std::move(device));
    }
    EXPECT_EQ(listed(), std::vector<std::string>{good->path()});
}

TEST_F(HidRegistration, AFolderOfAnotherUserOrOpenToOthersIsNotUsed) {
    auto device = VirtualDevice::create(config("bridge"), handler);
    ASSERT_TRUE(device);
    ASSERT_EQ(listed().size(), 1u);
    const std::string dir = virtual_registration_dir();

    ::chmod(dir.c_str(), 0777);
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(VirtualDevice::create(config("second"), handler));
    EXPECT_EQ(platform::last_error(), platform::error::kAccessDenied);
    ::chmod(dir.c_str(), 0700);
    EXPECT_EQ(listed().size(), 1u);

    if (!uhf_test::other_user_owns(dir)) GTEST_SKIP() << "needs root to give the folder away";
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(VirtualDevice::create(config("second"), handler));
    EXPECT_EQ(platform::last_error(), platform::error::kAccessDenied);
}

TEST_F(HidRegistration, AnEntryOfAnotherUserIsNotListed) {
    auto device = VirtualDevice::create(config("bridge"), handler);
    ASSERT_TRUE(device);
    if (!uhf_test::other_user_owns(virtual_registration_dir() + "/bridge.hid"))
        GTEST_SKIP() << "needs root to give the entry away";
    EXPECT_TRUE(listed().empty());
}
