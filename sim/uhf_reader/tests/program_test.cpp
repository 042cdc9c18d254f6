// The uhf-reader-sim program: it registers its port, answers on it and leaves
// the port map when a signal ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial_port_map.h"
#include "sim_host.h"

namespace {

struct Program {
    pid_t pid = -1;
    int out = -1;  // the program's stdout

    explicit Program(std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<char*> argv;
            args.insert(args.begin(), UHF_READER_SIM_PATH);
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out = fds[0];
    }
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
    }
    std::string first_line() {
        std::string line;
        char c;
        while (::read(out, &c, 1) == 1 && c != '\n') line.push_back(c);
        return line;
    }
    // Exit status after `sig`, or -1 when it did not end within 5 s.
    int end_with(int sig) {
        ::kill(pid, sig);
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            platform::sleep_ms(10);
        }
        return -1;
    }
};

bool listed(const std::string& port) {
    for (const auto& e : platform::serial::port_map()) {
        if (e.port_name == port) return true;
    }
    return false;
}

struct UhfSimProgram : ::testing::TestWithParam<int> {
    sim_test::PrivateRuntime runtime;
    sim_test::Watchdog watchdog{30};
};

TEST_P(UhfSimProgram, RegistersAnswersAndCleansUpOnSignal) {
    Program program({"--port", "COM42", "--id", "PRG00042"});
    ASSERT_GT(program.pid, 0);
    const std::string line = program.first_line();
    EXPECT_NE(line.find("COM42"), std::string::npos) << line;
    EXPECT_NE(line.find("/dev/pts/"), std::string::npos) << line;
    ASSERT_TRUE(listed("COM42"));
    {
        sim_test::Host host("COM42");
        ASSERT_TRUE(host.ok());
        EXPECT_EQ(host.exchange("\nS\r"), "\nSPRG00042\r\n");
    }
    const std::string file = platform::serial::registration_dir() + "/COM42.port";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(program.end_with(GetParam()), 0);
    EXPECT_FALSE(std::filesystem::exists(file));  // removed, not merely stale
}

INSTANTIATE_TEST_SUITE_P(Signal, UhfSimProgram, ::testing::Values(SIGTERM, SIGINT));

TEST(UhfSimProgramOptions, BadOptionsAreRefused) {
    sim_test::PrivateRuntime runtime;
    for (std::vector<std::string> args : {std::vector<std::string>{"--fault", "gremlins"},
                                          {"--bogus", "1"},
                                          {"--port"},
                                          {"--scenario", "/nonexistent/field.txt"}}) {
        Program program(args);
        int status = 0;
        ASSERT_EQ(::waitpid(program.pid, &status, 0), program.pid);
        program.pid = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << args[0];
    }
    EXPECT_TRUE(platform::serial::port_map().empty());
}

}  // namespace
