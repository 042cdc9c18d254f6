// A signal that ends a program takes the registered folder with it, and the
// program still ends by that signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/exit_cleanup.h"
#include "uhf_test/support.h"

namespace {

namespace fs = std::filesystem;

TEST(ExitCleanup, EndingSignalsRemoveTheFolderAndEndTheProgramByThemselves) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(30), "exit clean-up");
    uhf_test::PrivateDeviceFolders folders;
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) {
        const fs::path doomed = fs::path(folders.root()) / ("sim-" + std::to_string(sig));
        fs::create_directories(doomed / "serial");
        std::ofstream(doomed / "serial" / "COM20.port") << "path=/dev/pts/99\n";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::start_signal_cleanup();
            platform::set_cleanup_folder(doomed.string());
            ::kill(::getpid(), sig);
            ::pause();  // the signal thread ends the program
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
        EXPECT_FALSE(fs::exists(doomed)) << sig;
    }
}

// Held, the signals are counted and the program ends itself; released, the
// next one ends it again.
TEST(ExitCleanup, HeldSignalsAreCountedUntilReleased) {
    uhf_test::Watchdog watchdog(std::chrono::seconds(30), "held signals");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::start_signal_cleanup();
        platform::hold_ending_signals(true);
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::kill(::getpid(), sig);
        while (platform::ending_signals_held() < 3) ::usleep(1000);
        platform::hold_ending_signals(false);
        ::kill(::getpid(), SIGTERM);
        ::pause();  // the signal thread ends the program
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

TEST(ExitCleanup, BrokenPipeEndingIsSeenByTheParent) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::start_signal_cleanup();  // ignores SIGPIPE for the writes
        platform::end_by_broken_pipe();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE);
}

}  // namespace
