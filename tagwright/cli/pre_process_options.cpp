#include "pre_process_options.h"

#include <CLI/CLI.hpp>

#include "argument_checks.h"
#include "cli_options.h"

namespace tagwright::cli {

void add_pre_process_options(CLI::App& sub, CliOptions& o) {
    sub.add_option_function<std::string>(
           "--password", [&o](const std::string& v) { o.password = v; },
           "send the access password first")
        ->type_name("PWD");
    sub.add_option_function<std::vector<std::string>>(
           "--select", [&o](const std::vector<std::string>& v) { o.select = v; },
           "run select first")
        ->type_name("BANK ADDR LEN DATA")
        ->type_size(4)
        ->expected(1);
}

void add_verify_flag(CLI::App& sub, bool& verify) {
    sub.add_flag("--verify", verify,
                 "read the written words back (with the same --password or --select) and "
                 "compare; a mismatch is exit 5");
}

std::string pre_process_problem(const CliOptions& o) {
    if (o.select) {
        if (auto problem = bank_problem((*o.select)[0]); !problem.empty()) return problem;
    }
    if (o.password && o.select) return "--password and --select exclude each other.";
    return {};
}

void fill_pre_process(const CliOptions& o, session::ReaderFields& f) {
    if (o.password) {
        f.password_pre_process = true;
        f.access_password = *o.password;
    } else if (o.select) {
        const auto& sel = *o.select;
        f.select_pre_process = true;
        f.select_bank = bank_index(sel[0]);
        f.bit_address = sel[1];
        f.bit_length = sel[2];
        f.bit_data = sel[3];
    }
}

}  // namespace tagwright::cli
