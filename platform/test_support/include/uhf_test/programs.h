// Running the project's own programs from tests: one command line to its
// end, or a program left running with its output on a pipe.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace uhf_test {

struct ProgramRun {
    int code = -1;    // exit code; -1 when it could not run or a signal ended it
    int signal = 0;   // the signal that ended it, 0 when it exited
    std::string out;  // standard output
    std::string err;  // standard error (run_program with a program and arguments)
};

// How a program is started; every part is optional.
struct ProgramSetup {
    // "NAME=VALUE" entries that replace (or add to) the inherited environment.
    std::vector<std::string> env = {};
    // Standard input; without it the program reads /dev/null.
    std::optional<std::string> input = {};
    // Standard output of a RunningProgram to this file instead of a pipe
    // (created or emptied first).
    std::string out_path = {};
    // Standard error of a RunningProgram to this file or device (a pty's
    // slave, /dev/null; a file is created if need be, and appended to);
    // empty: inherited from the test.
    std::string err_path = {};
    // Or standard error onto this descriptor of the test (a pipe's write end).
    int err_fd = -1;
};

// Runs `command_line` through the shell with its error output discarded and
// waits for the end.
ProgramRun run_program(const std::string& command_line);

// Runs `program` with `args` (no shell) and waits for the end; standard output
// and standard error are collected apart.
ProgramRun run_program(const std::string& program, std::vector<std::string> args,
                       const ProgramSetup& setup = {});

// A program started with its standard output on a pipe (or in the setup's
// out_path); ended with SIGTERM
// (and SIGKILL if that does not end it) when the object goes.
class RunningProgram {
  public:
    RunningProgram(const std::string& program, std::vector<std::string> args,
                   const ProgramSetup& setup = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    // The read end of its standard output, or -1.
    int output_fd() const;
    // Closes the read end: the program's next write meets a broken pipe.
    void close_output();

    // The next line of its output with its line end, or empty once it closed.
    std::string next_line();
    // Reads its output until `text` arrived or the output closed; all read.
    std::string read_until(const std::string& text);

    // Whether it has not ended yet (collects its status when it has).
    bool running();
    // Waits for the end, however long: the exit code, or 128 + the signal
    // that ended it; -1 when it never ran.
    int wait();
    // Waits for the end; false when it still runs after `limit`.
    bool wait_for_end(std::chrono::milliseconds limit);
    // Sends `sig` and waits up to `limit` for the end: the exit code, or
    // 128 + the signal that ended it; -1 when it still runs (or never ran).
    int end_with(int sig, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Sends SIGTERM and waits: the exit code, or -1 when a signal ended it
    // (or it was not running).
    int stop();
    // The wait status once it ended (see running()).
    int status() const { return status_; }

  private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
    FILE* output_ = nullptr;
};

}  // namespace uhf_test
