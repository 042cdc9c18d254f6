// tagwright-cli: the reader utility's commands from the command line.
#include <cerrno>
#include <iostream>

#include "cli_commands.h"
#include "cli_options.h"
#include "exit_codes.h"
#include "output_error.h"
#include "platform/command_line.h"
#include "platform/exit_cleanup.h"

int main(int argc, char** argv) {
    using namespace tagwright::cli;
    platform::Utf8Arguments args(argc, argv);
    platform::start_signal_cleanup();
    ParseResult parsed = parse_options(args.argc(), args.argv(), std::cout, std::cerr);
    if (!parsed.options) return parsed.exit_code;
    int code = kExitNoReply;
    try {
        code = run_command(*parsed.options, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "tagwright-cli: " << e.what() << "\n";
    }
    if (!std::cout.flush() && output_error() == 0) note_output_error(errno);
    // A reader of the output that went away: everything is cleaned up by
    // now, so end as a program in a pipeline is expected to.
    if (output_error() == EPIPE) platform::end_by_broken_pipe();
    return code;
}
