// The Windows backends of the system calls, under Wine: folders under
// %LOCALAPPDATA%, Windows error numbers, clocks, private device folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "interrupt_win32.h"
#include "platform/command_line.h"
#include "platform/interrupt.h"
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

// A user folder named beyond the ANSI code page still holds the runtime
// folder, whole.
TEST(SystemWin32, TheRuntimeFolderTakesAUserFolderOfAnyName) {
    SavedVariable runtime("UHF_TOOLS_RUNTIME_DIR"), local("LOCALAPPDATA");
    _putenv_s("UHF_TOOLS_RUNTIME_DIR", "");
    _wputenv_s(L"LOCALAPPDATA", L"C:\\Users\\\u041f\u0451\u0442\u0440\\AppData\\Local");
    EXPECT_EQ(platform::runtime_dir(),
              "C:\\Users\\\xd0\x9f\xd1\x91\xd1\x82\xd1\x80\\AppData\\Local\\uhf-tools");
}

TEST(SystemWin32, ArgumentsAreTakenFromTheCommandLine) {
    platform::Utf8Arguments args(__argc, __argv);
    ASSERT_EQ(args.argc(), __argc);
    for (int i = 0; i < __argc; ++i) EXPECT_STREQ(args.argv()[i], __argv[i]);
    EXPECT_EQ(args.argv()[args.argc()], nullptr);
}

std::atomic<int> g_requests{0};

// Ctrl+C asks and the program goes on; a console close asks, and then keeps
// the system from ending the process until the program ends by itself.
TEST(SystemWin32, AConsoleCloseWaitsForTheProgramToStop) {
    platform::catch_interrupts([] { ++g_requests; });
    EXPECT_TRUE(platform::detail::on_console_event(CTRL_C_EVENT));
    EXPECT_EQ(g_requests.load(), 1);
    EXPECT_TRUE(platform::detail::on_console_event(CTRL_BREAK_EVENT));
    EXPECT_EQ(g_requests.load(), 2);

    static std::atomic<bool> returned{false};
    std::thread([] { returned = platform::detail::on_console_event(CTRL_CLOSE_EVENT); }).detach();
    while (g_requests.load() < 3) platform::sleep_ms(1);
    platform::sleep_ms(200);
    // Still held: this program's end (the test's) ends that thread.
    EXPECT_FALSE(returned.load());
}

}  // namespace
