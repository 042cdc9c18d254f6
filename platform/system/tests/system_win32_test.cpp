// The Windows backends of the system calls, under Wine: folders under
// %LOCALAPPDATA%, Windows error numbers, clocks, private device folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/private_device_folders.h"
#include "platform/system.h"

namespace {

namespace err = platform::error;

struct SavedVariable {
    explicit SavedVariable(const char* n) : name(n) {
        if (const char* v = std::getenv(n)) value = v;
    }
    ~SavedVariable() { _putenv_s(name, value.c_str()); }
    const char* name;
    std::string value;
};

TEST(SystemWin32, PerUserFoldersLieUnderLocalAppData) {
    SavedVariable runtime("UHF_TOOLS_RUNTIME_DIR"), device("UHF_TOOLS_DEVICE_ROOT"),
        local("LOCALAPPDATA");
    _putenv_s("UHF_TOOLS_RUNTIME_DIR", "");
    _putenv_s("UHF_TOOLS_DEVICE_ROOT", "");
    _putenv_s("LOCALAPPDATA", "C:\\Users\\op\\AppData\\Local");
    EXPECT_EQ(platform::runtime_dir(), "C:\\Users\\op\\AppData\\Local\\uhf-tools");
    EXPECT_EQ(platform::device_root(), "C:\\Users\\op\\AppData\\Local\\uhf-tools\\device");
    _putenv_s("UHF_TOOLS_RUNTIME_DIR", "D:\\run");
    EXPECT_EQ(platform::runtime_dir(), "D:\\run");
}

TEST(SystemWin32, WindowsErrorsKeepTheirNumbersAndMeaning) {
    struct Case {
        DWORD system;
        uint32_t code;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, err::kFileNotFound},
        {ERROR_PATH_NOT_FOUND, err::kFileNotFound},
        {ERROR_ACCESS_DENIED, err::kAccessDenied},
        {ERROR_SHARING_VIOLATION, err::kSharingViolation},
        {ERROR_SEM_TIMEOUT, err::kTimeout},
        {ERROR_DEVICE_NOT_CONNECTED, err::kGenFailure},
        {ERROR_DISK_FULL, ERROR_DISK_FULL},
    };
    for (const Case& c : cases) {
        SetLastError(c.system);
        EXPECT_EQ(platform::set_last_error_from_system(), c.code) << c.system;
        EXPECT_EQ(platform::last_error(), c.code) << c.system;
    }
    // The conventional codes keep the project's texts; others get the system's.
    EXPECT_EQ(platform::error_text(err::kAccessDenied), "Access is denied.");
    EXPECT_FALSE(platform::error_text(ERROR_DISK_FULL).empty());
    EXPECT_EQ(platform::error_text(err::kErrnoBase + ENOENT), "No such file or directory.");
}

TEST(SystemWin32, ClocksRunForwardAndSleepsLastAtLeastTheirTime) {
    const int64_t start = platform::monotonic_ms();
    const uint32_t tick = platform::tick_ms();
    platform::sleep_ms(30);
    EXPECT_GE(platform::monotonic_ms() - start, 30);
    EXPECT_GE(platform::tick_ms() - tick, 30u);
    const platform::SystemTime now = platform::system_time_utc();
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_FALSE(platform::computer_name().empty());
    EXPECT_EQ(platform::computer_name(2).size(), 2u);
    EXPECT_TRUE(platform::raise_thread_priority());
}

TEST(SystemWin32, PrivateDeviceFoldersComeAndGoWithTheirVariables) {
    SavedVariable runtime("UHF_TOOLS_RUNTIME_DIR");
    _putenv_s("UHF_TOOLS_RUNTIME_DIR", "D:\\before");
    std::string root;
    {
        platform::PrivateDeviceFolders folders("uhf-win32-test");
        ASSERT_TRUE(folders.ok());
        root = folders.root();
        EXPECT_EQ(platform::runtime_dir(), folders.runtime_dir());
        EXPECT_TRUE(std::filesystem::is_directory(folders.runtime_dir()));
        EXPECT_TRUE(std::filesystem::is_directory(folders.device_root()));
    }
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_EQ(platform::runtime_dir(), "D:\\before");
}

}  // namespace
