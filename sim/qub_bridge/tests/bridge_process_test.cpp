// qub-bridge-sim as its own process: it shows up in the HID device list of
// this process like plugged-in bridges, the link library talks to it, and
// its registrations go when it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hid_test_support.h"
#include "platform/hid.h"
#include "platform/system.h"
#include "qublink/qublink.h"
#include "uhf_test/programs.h"

namespace {

constexpr uint32_t kVendor = 0x1209;
constexpr uint32_t kProduct = 0x7A01;

// The simulator program with its "ready <path>" lines on a pipe.
class SimProcess : public uhf_test::RunningProgram {
  public:
    explicit SimProcess(std::vector<std::string> args)
        : RunningProgram(QUB_BRIDGE_SIM_PATH, std::move(args)) {}
    // The next "ready <path>" line, or empty when the process ended.
    std::string next_ready() {
        const std::string text = next_line();
        if (text.rfind("ready ", 0) != 0) return {};
        return text.substr(6, text.find_last_not_of('\n') - 5);
    }
};

std::vector<std::string> listed_paths() {
    std::vector<platform::hid::DeviceInfo> list;
    EXPECT_TRUE(platform::hid::enumerate(list));
    std::vector<std::string> paths;
    for (auto& d : list)
        if (d.vendor_id == kVendor && d.product_id == kProduct) paths.push_back(d.path);
    return paths;
}

}  // namespace

TEST(BridgeProcess, TwoBridgesInAnotherProcessLookPluggedIn) {
    hid_test::Watchdog watchdog(std::chrono::seconds(60), "bridge process test");
    hid_test::PrivateRuntimeDir runtime;
    SimProcess sim({"--name", "proc", "--vendor", "0x1209", "--product", "0x7A01", "--count", "2",
                    "--second-interface"});
    std::string first = sim.next_ready();
    std::string second = sim.next_ready();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(listed_paths().size(), 4u);  // two bridges with two interfaces each

    QubDevice record{kVendor, kProduct, 1000, 1000, 0, 0, 0, 0};
    ASSERT_EQ(ConnectQub(&record, 2), QUB_OK);
    EXPECT_EQ(record.InputReportLength, 64u);
    const unsigned char hello[] = "hello, bridge";
    int sent = 0, got = 0;
    ASSERT_EQ(WriteData(&record, hello, sizeof hello, &sent), QUB_OK);
    unsigned char echo[sizeof hello] = {};
    ASSERT_EQ(ReadData(&record, echo, sizeof echo, &got), QUB_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(echo)), "hello, bridge");

    // Ending the process unplugs its bridges.
    EXPECT_EQ(sim.stop(), 0);
    EXPECT_TRUE(listed_paths().empty());
    unsigned char byte;
    EXPECT_EQ(ReadData(&record, &byte, 1, &got), platform::error::kGenFailure);
    EXPECT_EQ(DisconnectQub(&record), QUB_OK);
}
