// tagwright-cli: the reader utility's commands from the command line.
#include <iostream>

#include "cli_commands.h"
#include "cli_options.h"
#include "exit_codes.h"

int main(int argc, char** argv) {
    using namespace tagwright::cli;
    std::string error;
    auto options = parse_options(argc, argv, error);
    if (!options) {
        std::cerr << "tagwright-cli: " << error << "\n"
                  << "Try tagwright-cli --help.\n";
        return kExitUsage;
    }
    if (options->help) {
        std::cout << usage_text();
        return kExitSuccess;
    }
    try {
        return run_command(*options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "tagwright-cli: " << e.what() << "\n";
        return kExitNoReply;
    }
}
