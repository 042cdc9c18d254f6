// A device is held by one program at a time: a second program's open is
// refused with kSharingViolation, the holder's own further opens are not,
// and the hold ends with the holder's last handle or with its process.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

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

// What another process gets when it tries `attempt`: its last error, or 0.
uint32_t in_another_process(const std::function<bool()>& attempt) {
    const pid_t child = ::fork();
    if (child == 0) _exit(attempt() ? 0 : static_cast<int>(platform::last_error() & 0x7F));
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status)) : 0xFF;
}

// A process that holds what `take` took until it is killed.
pid_t holder(const std::function<bool()>& take) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const char ok = take() ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = ::write(ready[1], &ok, 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    EXPECT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    ::close(ready[0]);
    return child;
}

void end(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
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
    EXPECT_EQ(in_another_process([&] { return DevicePtr(open(path)) != nullptr; }),
              platform::error::kSharingViolation);
    first.reset();
    EXPECT_EQ(in_another_process([&] { return DevicePtr(open(path)) != nullptr; }),
              platform::error::kSharingViolation);
    second.reset();
    EXPECT_TRUE(hid_test::eventually([&] { return device->open_handles() == 0; }));
    EXPECT_EQ(in_another_process([&] { return DevicePtr(open(path)) != nullptr; }), 0u);

    // A holder that is killed lets the next program in.
    DevicePtr held;
    const pid_t other = holder([&] {
        held.reset(open(path));
        return held != nullptr;
    });
    EXPECT_FALSE(open_here());
    EXPECT_EQ(platform::last_error(), platform::error::kSharingViolation);
    end(other);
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
    EXPECT_EQ(in_another_process([&] { return hold_for_program(node) != nullptr; }),
              platform::error::kSharingViolation);
    a.reset();
    EXPECT_EQ(in_another_process([&] { return hold_for_program(node) != nullptr; }),
              platform::error::kSharingViolation);
    b.reset();
    EXPECT_EQ(in_another_process([&] { return hold_for_program(node) != nullptr; }), 0u);

    std::shared_ptr<ProgramLock> held;
    const pid_t other = holder([&] { return (held = hold_for_program(node)) != nullptr; });
    EXPECT_FALSE(hold_for_program(node));
    EXPECT_EQ(platform::last_error(), platform::error::kSharingViolation);
    end(other);
    EXPECT_TRUE(hold_for_program(node));
    EXPECT_FALSE(hold_for_program(runtime.root() + "/missing"));
}

}  // namespace
