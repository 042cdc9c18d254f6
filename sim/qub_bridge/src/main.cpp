// qub-bridge-sim: a simulated HID bridge with an echo device behind it, in
// its own process. It appears in the HID device list of every program of
// the same user (same runtime directory) until it ends.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system.h"
#include "qub_bridge/qub_bridge.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: qub-bridge-sim [options]\n"
                 "  --name NAME          registration name (default qub-bridge)\n"
                 "  --vendor ID          vendor identifier (default 0x%04X)\n"
                 "  --product ID         product identifier (default 0x%04X)\n"
                 "  --usage-page N       top-level usage page (default 0x000C)\n"
                 "  --usage N            top-level usage (default 0x0001)\n"
                 "  --input-length N     input report bytes incl. byte 0 (default 64)\n"
                 "  --output-length N    output report bytes (default 64)\n"
                 "  --feature-length N   feature report bytes (default 9)\n"
                 "  --interval-ms N      one input report per N ms, 0 unpaced (default 1)\n"
                 "  --count N            N equal bridges, named NAME-1 .. NAME-N (default 1)\n"
                 "  --second-interface   add an interface with usage page 0xFF00\n"
                 "  --wrong-answer       answer the authentication wrongly\n",
                 qub_bridge::kDefaultVendorId, qub_bridge::kDefaultProductId);
}

bool parse_number(const char* text, long max, long& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 0);
    if (!*text || *end || value < 0 || value > max) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qub_bridge::BridgeConfig config;
    long count = 1;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        auto number = [&](long max, long& out) {
            if (i + 1 >= argc || !parse_number(argv[i + 1], max, out)) {
                std::fprintf(stderr, "qub-bridge-sim: %s needs a number up to %ld\n",
                             option.c_str(), max);
                std::exit(2);
            }
            ++i;
        };
        long v = 0;
        if (option == "--name" && i + 1 < argc)
            config.name = argv[++i];
        else if (option == "--vendor")
            number(0xFFFF, v), config.vendor_id = static_cast<uint16_t>(v);
        else if (option == "--product")
            number(0xFFFF, v), config.product_id = static_cast<uint16_t>(v);
        else if (option == "--usage-page")
            number(0xFFFF, v), config.usage_page = static_cast<uint16_t>(v);
        else if (option == "--usage")
            number(0xFFFF, v), config.usage = static_cast<uint16_t>(v);
        else if (option == "--input-length")
            number(0xFFFF, v), config.input_report_length = static_cast<uint16_t>(v);
        else if (option == "--output-length")
            number(0xFFFF, v), config.output_report_length = static_cast<uint16_t>(v);
        else if (option == "--feature-length")
            number(0xFFFF, v), config.feature_report_length = static_cast<uint16_t>(v);
        else if (option == "--interval-ms")
            number(1000, v), config.input_interval_ms = static_cast<int>(v);
        else if (option == "--count")
            number(16, count);
        else if (option == "--second-interface")
            config.second_interface = true;
        else if (option == "--wrong-answer")
            config.authentication = qub_bridge::Authentication::WrongAnswer;
        else {
            usage();
            return option == "--help" ? 0 : 2;
        }
    }

    // Block the stop signals before any thread starts, then wait for one.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    std::vector<std::unique_ptr<qub_bridge::QubBridge>> bridges;
    for (long n = 1; n <= count; ++n) {
        qub_bridge::BridgeConfig one = config;
        if (count > 1) one.name = config.name + "-" + std::to_string(n);
        auto bridge =
            qub_bridge::QubBridge::create(one, std::make_unique<qub_bridge::EchoDevice>());
        if (!bridge) {
            std::fprintf(stderr, "qub-bridge-sim: cannot register %s: %s\n", one.name.c_str(),
                         platform::error_text(platform::last_error()).c_str());
            return 1;
        }
        std::printf("ready %s\n", bridge->path().c_str());
        bridges.push_back(std::move(bridge));
    }
    std::fflush(stdout);

    int received = 0;
    sigwait(&stop_signals, &received);
    bridges.clear();  // unplugs and removes the registrations
    return 0;
}
