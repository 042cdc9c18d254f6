// A device is held by one program at a time: a second program's open is
// refused with kSharingViolation, the holder's own further opens are not,
// and the hold ends with the holder's last handle or with its process.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hid_hold.h"
#include "hid_test_support.h"
#include "platform/hid.h"
#include "platform/hid_virtual.h"
#include "platform/system.h"
#include "program_lock.h"

using namespace platform::hid;
using namespace std::chrono_literals;

namespace {

class MuteHandler : public VirtualDeviceHandler {
  public:
    void on_output_report(const uint8_t*, size_t) override {}
    bool on_set_feature(const uint8_t*, size_t) override { return true; }
    bool on_get_feature(std::vector<uint8_t>&) override { return true; }
};

// What another program gets when it opens the device (or takes the node's lock).
uint32_t refusal_to_another(std::vector<std::string> args) {
    hid_test::OtherProgram other(std::move(args));
    return other.holds() ? 0 : other.refusal();
}

TEST(OneProgram, AVirtualDeviceServesOneProgramAtATime) {
    hid_test::Watchdog watchdog{30s, "one program"};
    hid_test::PrivateRuntimeDir runtime;
    MuteHandler handler;
    VirtualDeviceConfig c;
    c.name = "bridge";
    c.vendor_id = 0x1234;
    c.product_id = 0x5678;
    c.input_report_length = c.output_report_length = 8;
    auto device = VirtualDevice::create(c, handler);
    ASSERT_TRUE(device);
    const std::string path = device->path();
    auto open_here = [&] { return DevicePtr(open(path)); };

    DevicePtr first = open_here();
    ASSERT_TRUE(first);
    DevicePtr second = open_here();  // the same program may hold several handles
    ASSERT_TRUE(second);
    EXPECT_EQ(refusal_to_another({path}), platform::error::kSharingViolation);
    first.reset();
    EXPECT_EQ(refusal_to_another({path}), platform::error::kSharingViolation);
    second.reset();
    EXPECT_TRUE(hid_test::eventually([&] { return device->open_handles() == 0; }));
    EXPECT_EQ(refusal_to_another({path}), 0u);

    // A holder that ends lets the next program in.
    hid_test::OtherProgram other({path});
    ASSERT_TRUE(other.holds());
    EXPECT_FALSE(open_here());
    EXPECT_EQ(platform::last_error(), platform::error::kSharingViolation);
    other.end();
    EXPECT_TRUE(hid_test::eventually([&] { return open_here() != nullptr; }));
}

// The lock of real device nodes, tried on a plain file.
TEST(OneProgram, TheNodeLockIsSharedInTheProgramAndRefusedToAnother) {
    hid_test::Watchdog watchdog{30s, "node lock"};
    hid_test::PrivateRuntimeDir runtime;
    const std::string node = runtime.root() + "/hidraw9";
    std::ofstream(node) << "";

    auto a = hold_for_program(node);
    auto b = hold_for_program(node);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(refusal_to_another({"--node", node}), platform::error::kSharingViolation);
    a.reset();
    EXPECT_EQ(refusal_to_another({"--node", node}), platform::error::kSharingViolation);
    b.reset();
    EXPECT_EQ(refusal_to_another({"--node", node}), 0u);

    hid_test::OtherProgram other({"--node", node});
    ASSERT_TRUE(other.holds());
    EXPECT_FALSE(hold_for_program(node));
    EXPECT_EQ(platform::last_error(), platform::error::kSharingViolation);
    other.end();
    EXPECT_TRUE(hold_for_program(node));
    EXPECT_FALSE(hold_for_program(runtime.root() + "/missing"));
}

}  // namespace
