#include "connection.h"

#include <iostream>

#include "outcome.h"

namespace tmx::cli {

int no_reader(Context& ctx) {
    std::cerr << "tmx410b-cli: no reader on " << ctx.in.port << "\n";
    return report(false, ctx.link, kExitNoReader);
}

}  // namespace tmx::cli
