#include "outcome.h"

#include <iostream>

#include "tmx/frame/model.h"

namespace tmx::cli {

int failure_code(const CliHost& host) {
    return host.answered() ? kExitReaderError : kExitNoReply;
}

int report(bool ok, const CliHost& host, int if_failed) {
    std::cout << (ok ? kCommandOk : kCommandError) << std::endl;
    if (ok) return kExitSuccess;
    return if_failed >= 0 ? if_failed : failure_code(host);
}

void say(const std::string& why) {
    std::cerr << "tmx410b-cli: " << why << std::endl;
}

int refuse(const std::string& why) {
    say(why);
    return kExitRefused;
}

int malformed(const CliHost& host) {
    say("the reader sent malformed data");
    return report(false, host, kExitReaderError);
}

}  // namespace tmx::cli
