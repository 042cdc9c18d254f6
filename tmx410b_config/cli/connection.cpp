#include "connection.h"

#include "outcome.h"
#include "progress_json.h"
#include "tmx/frame/number_field.h"

namespace tmx::cli {

int no_reader(Context& ctx) {
    switch (ctx.link.failure()) {
        case LinkFailure::InUse:
            say(kMsgReaderInUse);
            break;
        case LinkFailure::InLoader:
            say(kMsgReaderInLoader);
            break;
        case LinkFailure::Malformed:
            // A reader answered, with a version or identifier that is no text.
            return report(false, ctx.link);
        default:
            say("no reader on " + escaped_text(ctx.in.port));
            break;
    }
    return report(false, ctx.link, kExitNoReader);
}

}  // namespace tmx::cli
