// Runs tmx410b-cli to its end with its standard output and standard error
// apart, so a test can check both the last line and the message.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "uhf_test/programs.h"

namespace tmx_cli_test {

using CliRun = uhf_test::ProgramRun;

// `args` split at blanks (the tests' paths have none).
inline CliRun run_cli(const std::string& args) {
    std::istringstream words(args);
    std::vector<std::string> argv;
    for (std::string w; words >> w;) argv.push_back(w);
    return uhf_test::run_program(TMX_CLI_PATH, argv);
}

inline std::string last_line(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    const size_t nl = s.rfind('\n');
    return nl == std::string::npos ? s : s.substr(nl + 1);
}

}  // namespace tmx_cli_test
