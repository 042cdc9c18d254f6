#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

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
    EXPECT_FALSE(platform::error_text(code).empty());
    EXPECT_TRUE(platform::error_text(123456).empty());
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
