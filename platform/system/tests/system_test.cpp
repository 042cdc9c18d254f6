#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/private_device_folders.h"
#include "platform/system.h"

TEST(PlatformSystem, ErrnoMapsToTheNumbersCallersTestFor) {
    EXPECT_EQ(platform::error_from_errno(ENOENT), platform::error::kFileNotFound);
    EXPECT_EQ(platform::error_from_errno(EBUSY), platform::error::kAccessDenied);
    EXPECT_EQ(platform::error_from_errno(EWOULDBLOCK), platform::error::kAccessDenied);
    EXPECT_FALSE(platform::error_text(platform::error::kFileNotFound).empty());
    // Unmapped numbers keep their errno and still have a text.
    uint32_t code = platform::error_from_errno(EPIPE);
    EXPECT_EQ(code, platform::error::kErrnoBase + EPIPE);
    EXPECT_EQ(platform::error_text(code), std::string(std::strerror(EPIPE)) + ".");
    EXPECT_EQ(platform::system_error_number(code), EPIPE);
    EXPECT_EQ(platform::system_error_number(platform::error::kAccessDenied), 0);
    EXPECT_TRUE(platform::error_text(123456).empty());
}

TEST(PlatformSystem, SystemTimeIsTheCalendarTimeInUtc) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const platform::SystemTime t = platform::system_time_utc();
        if (std::time(nullptr) != before) continue;  // a second boundary passed
        std::tm utc{};
        gmtime_r(&before, &utc);
        EXPECT_EQ(t.year, utc.tm_year + 1900);
        EXPECT_EQ(t.month, utc.tm_mon + 1);
        EXPECT_EQ(t.day_of_week, utc.tm_wday);
        EXPECT_EQ(t.day, utc.tm_mday);
        EXPECT_EQ(t.hour, utc.tm_hour);
        EXPECT_EQ(t.minute, utc.tm_min);
        EXPECT_EQ(t.second, utc.tm_sec);
        EXPECT_LT(t.milliseconds, 1000);
        return;
    }
    ADD_FAILURE() << "no reading within one second";
}

TEST(PlatformSystem, SleepAndTickAgree) {
    int64_t start = platform::monotonic_ms();
    platform::sleep_ms(30);
    EXPECT_GE(platform::monotonic_ms() - start, 30);
}

TEST(PlatformSystem, RuntimeDirFollowsTheOverride) {
    setenv("UHF_TOOLS_RUNTIME_DIR", "/tmp/uhf-override", 1);
    EXPECT_EQ(platform::runtime_dir(), "/tmp/uhf-override");
    unsetenv("UHF_TOOLS_RUNTIME_DIR");
    EXPECT_FALSE(platform::runtime_dir().empty());
}

TEST(PlatformSystem, ComputerNameIsCut) {
    EXPECT_LE(platform::computer_name(3).size(), 3u);
}

TEST(PlatformSystem, DeviceFilesMapUnderTheDeviceRoot) {
    setenv("UHF_TOOLS_DEVICE_ROOT", "/tmp/dev-root", 1);
    EXPECT_EQ(platform::device_file_path("\\Marlow\\Save.bin"), "/tmp/dev-root/Marlow/Save.bin");
    EXPECT_EQ(platform::device_file_path("\\Marlow\\..\\..\\etc\\passwd"), "");
    EXPECT_EQ(platform::device_file_path("\\"), "");
    unsetenv("UHF_TOOLS_DEVICE_ROOT");
}

TEST(PlatformSystem, PrivateDeviceFoldersComeAndGoWithTheirObject) {
    setenv("UHF_TOOLS_DEVICE_ROOT", "/tmp/outer-device-root", 1);
    unsetenv("UHF_TOOLS_RUNTIME_DIR");
    std::string root;
    {
        platform::PrivateDeviceFolders folders("system-test");
        ASSERT_TRUE(folders.ok());
        root = folders.root();
        EXPECT_EQ(platform::runtime_dir(), root + "/run");
        EXPECT_EQ(platform::device_root(), root + "/device");
        EXPECT_TRUE(std::filesystem::is_directory(root + "/sys"));
    }
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_EQ(platform::device_root(), "/tmp/outer-device-root");
    EXPECT_EQ(std::getenv("UHF_TOOLS_RUNTIME_DIR"), nullptr);
    unsetenv("UHF_TOOLS_DEVICE_ROOT");
}

// Only the calling thread moves; where the system refuses, nothing changes.
TEST(PlatformSystem, RaisingThePriorityMovesOnlyTheCallingThread) {
    const int process_before = ::getpriority(PRIO_PROCESS, 0);
    int before = 0, after = 0;
    bool raised = false;
    std::thread([&] {
        auto tid = static_cast<id_t>(::syscall(SYS_gettid));
        before = ::getpriority(PRIO_PROCESS, tid);
        raised = platform::raise_thread_priority();
        after = ::getpriority(PRIO_PROCESS, tid);
    }).join();
    EXPECT_EQ(after, raised ? before - 2 : before);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, 0), process_before);
}
