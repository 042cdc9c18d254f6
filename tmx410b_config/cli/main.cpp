// tmx410b-cli: the configuration tool's operations from the command line,
// on the same frame library as the window.
#include "cli_app.h"

int main(int argc, char** argv) {
    return tmx::cli::run_cli(argc, argv);
}
