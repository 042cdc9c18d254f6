#include "outcome.h"

#include <iostream>

#include "tmx/frame/model.h"

namespace tmx::cli {

bool answered(const TmxLink& link) {
    switch (link.failure()) {
        case LinkFailure::None:
        case LinkFailure::Refused:
        case LinkFailure::Malformed:
            return true;
        case LinkFailure::NoReply:
            // A whole frame for this request, shorter than the good reply:
            // the reader said something else ("R" alone: no tag).
            return link.reply().count >= 3;
        default:
            return false;
    }
}

int failure_code(const TmxLink& link) {
    if (link.failure() == LinkFailure::InUse) return kExitNoReader;
    return answered(link) ? kExitReaderError : kExitNoReply;
}

int report(bool ok, const TmxLink& link, int if_failed) {
    if (!ok && link.failure() == LinkFailure::Malformed) say(kMsgMalformedData);
    std::cout << (ok ? kCommandOk : kCommandError) << std::endl;
    if (ok) return kExitSuccess;
    return if_failed >= 0 ? if_failed : failure_code(link);
}

void say(const std::string& why) {
    std::cerr << "tmx410b-cli: " << why << std::endl;
}

int refuse(const std::string& why) {
    say(why);
    return kExitRefused;
}

}  // namespace tmx::cli
