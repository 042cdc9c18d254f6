// uhf-reader-sim: a simulated UHF reader on a pseudo-terminal, registered in
// the serial port map until SIGINT or SIGTERM ends it.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "sim/uhf_reader_sim.h"

namespace {

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: uhf-reader-sim [options]\n"
                 "  --port NAME         port name in the port map (default: first free COM20+)\n"
                 "  --device NAME       device name (default: \\Device\\ProlificSerial<n>)\n"
                 "  --scenario FILE     tags in the field (default: four built-in tags)\n"
                 "  --fault NAME        none, silence, noise, split-short, split-long, slow,\n"
                 "                      no-v, vanish, flood\n"
                 "  --version TEXT      version reply text (default \"V1.00 UHF SIM\")\n"
                 "  --id TEXT           reader identifier after the S (default \"SIM00001\")\n"
                 "  --slow-factor N     how much slower the slow line is (default 10)\n"
                 "  --reply-delay MS    turnaround before a reply (default 2)\n"
                 "  --help              this text\n"
                 "Standard input takes field commands, one a line: enter N puts tag N\n"
                 "(1 for the scenario's first) into the field, leave N takes it out.\n");
}

bool parse_int(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Field commands on standard input, one a line: "enter N" puts tag N (1 for
// the scenario's first) into the field, "leave N" takes it out. Ends at the
// end of the input; the reader goes on.
// The reader the field commands reach; null once main() is done with it.
std::mutex g_field_mutex;
sim::UhfReaderSim* g_field_reader = nullptr;  // guarded by g_field_mutex

void take_field_commands() {
    std::string line;
    while (std::getline(std::cin, line)) {
        char word[16] = {};
        unsigned number = 0;
        char extra = 0;
        const int n = std::sscanf(line.c_str(), "%15s %u %c", word, &number, &extra);
        if (n <= 0) continue;  // blank line
        const std::string verb = word;
        const bool enter = verb == "enter";
        if (n != 2 || (!enter && verb != "leave") || number == 0) {
            std::fprintf(stderr, "uhf-reader-sim: unknown field command '%s' (enter N, leave N)\n",
                         line.c_str());
            continue;
        }
        std::lock_guard lock(g_field_mutex);
        if (!g_field_reader) return;
        if (!g_field_reader->set_in_field(number - 1, enter)) {
            std::fprintf(stderr, "uhf-reader-sim: there is no tag %u\n", number);
            continue;
        }
        std::printf("uhf-reader-sim: tag %u %s the field\n", number, enter ? "in" : "out of");
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    sim::UhfReaderSimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        static const char* const kWithValue[] = {"--port",        "--device",     "--scenario",
                                                 "--fault",       "--version",    "--id",
                                                 "--slow-factor", "--reply-delay"};
        const bool known = std::any_of(std::begin(kWithValue), std::end(kWithValue),
                                       [&](const char* o) { return arg == o; });
        if (!known) {
            std::fprintf(stderr, "uhf-reader-sim: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "uhf-reader-sim: %s needs a value\n", arg.c_str());
            return 2;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (arg == "--port")
            options.port_name = value;
        else if (arg == "--device")
            options.device_name = value;
        else if (arg == "--scenario")
            options.scenario_file = value;
        else if (arg == "--fault")
            ok = sim::parse_fault_name(value, options.fault);
        else if (arg == "--version")
            options.version = value;
        else if (arg == "--id")
            options.reader_id = value;
        else if (arg == "--slow-factor")
            ok = parse_int(value, 1, 1000, options.slow_factor);
        else if (arg == "--reply-delay")
            ok = parse_int(value, 0, 10000, options.reply_delay_ms);
        else
            ok = parse_int(value, 0, 10000, options.reply_delay_ms);
        if (!ok) {
            std::fprintf(stderr, "uhf-reader-sim: bad value '%s' for %s\n", value, arg.c_str());
            return 2;
        }
    }

    // Block the signals before the simulator thread starts, so that only
    // sigwait() below receives them and the thread is never interrupted.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGUSR1);  // unplug
    sigaddset(&signals, SIGUSR2);  // plug in again
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sim::UhfReaderSim reader(options);
    std::string error;
    if (!reader.start(&error)) {
        std::fprintf(stderr, "uhf-reader-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("uhf-reader-sim: %s on %s (%s)\n", reader.port_name().c_str(),
                reader.pty_path().c_str(), reader.device_name().c_str());
    std::fflush(stdout);
    g_field_reader = &reader;
    // Its blocking read ends with the process.
    std::thread(take_field_commands).detach();

    for (;;) {
        int received = 0;
        if (sigwait(&signals, &received) != 0) continue;
        if (received == SIGUSR1) {
            reader.unplug();
        } else if (received == SIGUSR2) {
            if (!reader.plug_in(&error))
                std::fprintf(stderr, "uhf-reader-sim: cannot plug in again: %s\n", error.c_str());
        } else {
            break;
        }
    }
    {
        std::lock_guard lock(g_field_mutex);
        g_field_reader = nullptr;
    }
    reader.stop();  // removes the registration
    return 0;
}
