// tmx-reader-sim: a simulated TMX-410-B2 reader behind a simulated HID
// bridge (--usb) or on a pty in the serial port map (--serial), until
// SIGINT or SIGTERM ends it.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/tmx_loader.h"
#include "tmx_reader/tmx_reader_sim.h"

namespace {

void usage(FILE* to) {
    std::fprintf(
        to,
        "usage: tmx-reader-sim (--usb | --serial) [options]\n"
        "  --usb               behind a simulated HID bridge (the default)\n"
        "  --serial            on a pty registered in the serial port map\n"
        "  --port NAME         serial port name (default: first free COM30+)\n"
        "  --baud N            pace the serial line at N (default: the host's speed)\n"
        "  --variant KEY|WIE   keyboard or Wiegand reader (default KEY)\n"
        "  --model TEXT        model family, 8 characters (default TMX-410B)\n"
        "  --firmware HEX      firmware version, 4 hex digits (default 0172)\n"
        "  --id TEXT           identifier, 16 characters\n"
        "  --fault NAME        none, noise, silence, other-ins, sta-failed, short, split,\n"
        "                      garbled\n"
        "  --no-tag            no tag in the UHF field\n"
        "  --loader-fail-block N  the loader never stores firmware block N\n"
        "  --loader-drop-ack N    the loader's acknowledgement of block N is lost once\n"
        "  --loader-refuse        the reader does not stay in its loader after 02 F9\n"
        "  --loader-restart-block N  at block N the loader asks for block 0 again, every time\n"
        "  --help              this text\n");
}

bool parse_number(const char* text, int base, long max, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, base);
    if (!*text || *end || v < 0 || v > max) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tmx_reader::SimOptions options;
    sim::tmx_loader::Faults loader_faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tmx-reader-sim: %s needs a value\n", arg.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        long n = 0;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--usb") {
            options.transport = tmx_reader::Transport::Usb;
        } else if (arg == "--serial") {
            options.transport = tmx_reader::Transport::Serial;
        } else if (arg == "--port") {
            options.port_name = value();
        } else if (arg == "--baud") {
            if (!parse_number(value(), 10, 4000000, n) || n == 0) {
                std::fprintf(stderr, "tmx-reader-sim: --baud wants a speed in bits per second\n");
                return 1;
            }
            options.baud = static_cast<uint32_t>(n);
        } else if (arg == "--variant") {
            options.reader.variant = value();
            if (options.reader.variant != "KEY" && options.reader.variant != "WIE") {
                std::fprintf(stderr, "tmx-reader-sim: --variant is KEY or WIE\n");
                return 1;
            }
        } else if (arg == "--model") {
            options.reader.model = value();
        } else if (arg == "--firmware") {
            const char* v = value();
            if (std::strlen(v) != 4 || !parse_number(v, 16, 0xFFFF, n)) {
                std::fprintf(stderr, "tmx-reader-sim: --firmware wants 4 hex digits\n");
                return 1;
            }
            options.reader.firmware = static_cast<uint16_t>(n);
        } else if (arg == "--id") {
            options.reader.identifier = value();
        } else if (arg == "--fault") {
            const char* v = value();
            if (!tmx_reader::parse_fault_name(v, options.reader.fault)) {
                std::fprintf(stderr, "tmx-reader-sim: unknown fault %s\n", v);
                return 1;
            }
        } else if (arg == "--no-tag") {
            options.reader.tag_in_field = false;
        } else if (arg == "--loader-fail-block" || arg == "--loader-drop-ack" ||
                   arg == "--loader-restart-block") {
            if (!parse_number(value(), 10, 65535, n)) {
                std::fprintf(stderr, "tmx-reader-sim: %s wants a block number\n", arg.c_str());
                return 1;
            }
            if (arg == "--loader-drop-ack") {
                loader_faults.drop_ack_block = static_cast<int>(n);
            } else if (arg == "--loader-restart-block") {
                loader_faults.restart_block = static_cast<int>(n);
            } else {
                loader_faults.fail_block = static_cast<int>(n);
                loader_faults.fail_block_times = 1 << 30;
            }
        } else if (arg == "--loader-refuse") {
            loader_faults.refuse_loader = true;
        } else {
            std::fprintf(stderr, "tmx-reader-sim: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 1;
        }
    }

    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    tmx_reader::TmxReaderSim sim(options);
    // Firmware downloads go to its loader (behind the bridge).
    sim::tmx_loader::FirmwareState firmware(options.reader.firmware);
    firmware.set_faults(loader_faults);
    sim::tmx_loader::install(sim.device(), firmware);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "tmx-reader-sim: %s\n", error.c_str());
        return 2;
    }
    if (options.transport == tmx_reader::Transport::Serial)
        std::printf("ready %s %s\n", sim.port_name().c_str(), sim.path().c_str());
    else
        std::printf("ready USB %s\n", sim.path().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stop_signals, &received);
    sim.stop();
    return 0;
}
