// Exit codes of tagwright-cli; scripts tell the outcomes apart by them.
#pragma once

namespace tagwright::cli {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitUsage = 1,        // unknown command or option, missing argument
    kExitNoReader = 2,     // no reader found (or the named port did not answer)
    kExitRefused = 3,      // a field was refused; nothing was sent
    kExitNoReply = 4,      // the command could not be written or got no reply
    kExitReaderError = 5,  // the reader answered with an error or "no tag"
    // Ctrl+C, SIGTERM or SIGHUP ended the run early (inventory --publish,
    // commission between tags)
    kExitInterrupted = 130,
};

}  // namespace tagwright::cli
