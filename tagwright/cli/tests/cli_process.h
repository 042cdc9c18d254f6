// tagwright-cli as a separate process for the inventory record tests: its
// standard output and error go to files the test reads while it runs, and
// extra environment variables can be given. Also the simulated reader those
// tests run it against.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "sim/uhf_reader_sim.h"
#include "uhf_test/programs.h"

namespace tagwright_cli_test {

// A simulated reader on COM30 that tells `reader_id`; one that does not start
// fails the test.
inline std::unique_ptr<sim::UhfReaderSim> start_reader_sim(const std::string& reader_id) {
    sim::UhfReaderSimOptions options;
    options.port_name = "COM30";
    options.reader_id = reader_id;
    auto reader = std::make_unique<sim::UhfReaderSim>(options);
    std::string error;
    EXPECT_TRUE(reader->start(&error)) << error;
    return reader;
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

class CliProcess {
  public:
    // Starts tagwright-cli with `args`; output and error go to `folder`/out
    // and `folder`/err (named by `tag`, so one folder serves several runs).
    CliProcess(const std::filesystem::path& folder, std::vector<std::string> args,
               std::vector<std::string> extra_env = {}, const std::string& tag = "run")
        : out_(folder / (tag + ".out")),
          err_(folder / (tag + ".err")),
          program_(TAGWRIGHT_CLI_PATH, std::move(args), setup(std::move(extra_env))) {}
    ~CliProcess() {
        if (program_.running()) program_.end_with(SIGKILL);
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    bool started() const { return program_.pid() > 0; }
    int pid() const { return program_.pid(); }
    // Waits for the end: the exit code, or 128 + the signal that ended it.
    int wait() { return program_.wait(); }
    int kill(int signal) {
        if (program_.running()) ::kill(program_.pid(), signal);
        return wait();
    }
    std::string out() const { return slurp(out_); }
    std::string err() const { return slurp(err_); }

  private:
    uhf_test::ProgramSetup setup(std::vector<std::string> env) {
        std::ofstream(err_, std::ios::trunc);  // a run of the same tag starts empty
        return {.env = std::move(env),
                .input = std::string(),
                .out_path = out_.string(),
                .err_path = err_.string()};
    }

    std::filesystem::path out_, err_;
    uhf_test::RunningProgram program_;
};

}  // namespace tagwright_cli_test
