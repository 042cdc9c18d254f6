// The inventory of a big field through Corvel against the simulated reader
// at 38400 baud: every tag must be read, and the exchange must take no more
// than 1.1 times the reply's wire time (its bytes at the line speed) plus the
// gap that ends a reply.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support.h"
#include "corvel/corvel.h"
#include "platform/private_device_folders.h"
#include "sim/uhf_reader_sim.h"
#include "tagwright/protocol/tag_table.h"
#include "tagwright/session/inventory_reply.h"
#include "tagwright/session/link_transfer.h"
#include "tagwright/session/plan.h"

namespace {

constexpr double kBaud = 38400;
constexpr double kBitsPerByte = 10;  // start, 8 data, stop
constexpr double kReplyGapMs = 210;  // the pause that ends a reply
constexpr double kAllowed = 1.1;

}  // namespace

int main(int argc, char** argv) {
    const int tags = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    platform::PrivateDeviceFolders folders("bench-inventory");  // only our simulated reader

    std::string scenario;
    char line[64];
    for (int i = 0; i < tags; ++i) {
        std::snprintf(line, sizeof line, "tag epc=E2000017221100661234%04X\n", i & 0xFFFF);
        scenario += line;
    }
    sim::UhfReaderSimOptions options;
    options.port_name = "COM20";
    options.scenario_text = scenario;
    options.reply_delay_ms = 0;  // the device's own turnaround is not ours
    sim::UhfReaderSim reader(options);
    if (!bench::start_reader(reader)) return 1;
    CCorvelApp app;
    if (!bench::find_reader(app)) return 1;

    const tagwright::session::Exchange exchange{tagwright::protocol::multi_command(), "U"};
    double worst = 0;
    for (int i = 0; i < rounds; ++i) {
        const double start = bench::now_ms();
        const auto result = tagwright::session::link_transfer(app, exchange);
        const double took = bench::now_ms() - start;
        tagwright::protocol::TagTable table;
        table.merge_reply(result.reply);
        const bool whole = tagwright::session::inventory_complete(result);
        const double wire =
            (exchange.command.frame.size() + result.reply.size()) * kBitsPerByte / kBaud * 1e3;
        const double ratio = took / (wire + kReplyGapMs);
        worst = std::max(worst, ratio);
        std::printf("round %d tags=%zu whole=%d bytes=%zu took_ms=%.0f wire_ms=%.0f ratio=%.3f\n",
                    i, table.size(), whole ? 1 : 0, result.reply.size(), took, wire, ratio);
        if (!whole || table.size() != static_cast<size_t>(tags)) {
            std::printf("inventory of %d tags: FAILED, %zu read%s\n", tags, table.size(),
                        whole ? "" : ", reply cut");
            return 1;
        }
    }
    app.Close();
    reader.stop();
    const bool ok = worst <= kAllowed;
    std::printf("inventory of %d tags: %s, worst ratio %.3f of wire time plus gap (at most %.1f)\n",
                tags, ok ? "ok" : "FAILED", worst, kAllowed);
    return ok ? 0 : 1;
}
