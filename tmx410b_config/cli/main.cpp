// tmx410b-cli: the configuration tool's operations from the command line,
// on the same frame library as the window.
#include "cli_app.h"
#include "platform/command_line.h"
#include "platform/exit_cleanup.h"

int main(int argc, char** argv) {
    // Before any thread: a signal that no command catches still removes the
    // --simulate folder, and a closed output is a failed write.
    platform::start_signal_cleanup();
    platform::Utf8Arguments args(argc, argv);
    return tmx::cli::run_cli(args.argc(), args.argv());
}
