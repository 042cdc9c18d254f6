// tmx410b-cli: the configuration tool's operations from the command line,
// on the same frame library as the window.
#include "cli_app.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
    platform::Utf8Arguments args(argc, argv);
    return tmx::cli::run_cli(args.argc(), args.argv());
}
