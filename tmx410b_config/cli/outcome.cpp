#include "outcome.h"

#include <iostream>

#include "tmx/frame/model.h"

namespace tmx::cli {

int report(bool ok, const TmxLink& link, int if_failed) {
    std::cout << (ok ? kCommandOk : kCommandError) << std::endl;
    if (ok) return kExitSuccess;
    if (if_failed >= 0) return if_failed;
    return link.reply().count >= 3 ? kExitReaderError : kExitNoReply;
}

int refuse(const std::string& why) {
    std::cerr << "tmx410b-cli: " << why << "\n";
    return kExitRefused;
}

}  // namespace tmx::cli
