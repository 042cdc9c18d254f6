#include "connection.h"

#include <iostream>

#include "cli_host.h"
#include "outcome.h"

namespace tmx::cli {

int no_reader(Context& ctx) {
    say("no reader on " + ctx.in.port);
    return report(false, ctx.host, kExitNoReader);
}

}  // namespace tmx::cli
