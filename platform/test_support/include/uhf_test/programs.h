// Running the project's own programs from tests: one command line to its
// end, or a program left running with its output on a pipe.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace uhf_test {

struct ProgramRun {
    int code = -1;  // exit code; -1 when it could not run or a signal ended it
    std::string out;
};

// Runs `command_line` through the shell with its error output discarded and
// waits for the end.
inline ProgramRun run_program(const std::string& command_line) {
    ProgramRun r;
    FILE* p = ::popen((command_line + " 2>/dev/null").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A program started with its standard output on a pipe; ended with SIGTERM
// when the object goes.
class RunningProgram {
  public:
    RunningProgram(const std::string& program, std::vector<std::string> args) {
        int out[2];
        if (::pipe(out) != 0) return;
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        output_ = ::fdopen(out[0], "r");
    }
    ~RunningProgram() {
        stop();
        if (output_) std::fclose(output_);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The next line of its output with its line end, or empty once it closed.
    std::string next_line() {
        char line[512];
        if (!output_ || !std::fgets(line, sizeof line, output_)) return {};
        return line;
    }
    // Sends SIGTERM and waits: the exit code, or -1 when a signal ended it
    // (or it was not running).
    int stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

}  // namespace uhf_test
