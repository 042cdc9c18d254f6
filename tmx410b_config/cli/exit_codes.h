// tmx410b-cli's exit codes, as its --help and manual page list them.
#pragma once

namespace tmx::cli {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitUsage = 1,        // a bad option, command or argument; nothing was sent
    kExitNoReader = 2,     // no reader on the port
    kExitRefused = 3,      // input refused; nothing was sent
    kExitNoReply = 4,      // no reply from the reader
    kExitReaderError = 5,  // the reader answered with an error
};

}  // namespace tmx::cli
