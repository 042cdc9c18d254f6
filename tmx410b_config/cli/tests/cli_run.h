// Runs tmx410b-cli to its end with its standard output and standard error
// apart, so a test can check both the last line and the message.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "uhf_test/programs.h"

namespace tmx_cli_test {

struct CliRun {
    int code = -1;
    std::string out, err;
};

inline CliRun run_cli(const std::string& args) {
    static std::atomic<int> counter{0};
    const std::string err_file =
        "/tmp/tmx-cli-err-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".txt";
    const uhf_test::ProgramRun r = uhf_test::run_program("(" + std::string(TMX_CLI_PATH) + " " +
                                                         args + " 2>" + err_file + ")");
    CliRun out{r.code, r.out, {}};
    std::ifstream in(err_file, std::ios::binary);
    out.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(err_file.c_str());
    return out;
}

inline std::string last_line(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    const size_t nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
}

}  // namespace tmx_cli_test
