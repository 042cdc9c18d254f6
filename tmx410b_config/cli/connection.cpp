#include "connection.h"

#include "outcome.h"

namespace tmx::cli {

int no_reader(Context& ctx) {
    switch (ctx.link.failure()) {
        case LinkFailure::InUse:
            say(kMsgReaderInUse);
            break;
        case LinkFailure::InLoader:
            say(kMsgReaderInLoader);
            break;
        default:
            say("no reader on " + ctx.in.port);
            break;
    }
    return report(false, ctx.link, kExitNoReader);
}

}  // namespace tmx::cli
