// bench_tmx_exchange: version exchanges (02 A1, 23-byte reply) against the
// simulated reader, behind the simulated bridge at one input report a
// millisecond and on a pty paced at 115200 baud, each against its floor:
//   USB: the exchange's fixed 10 ms turnaround sleep plus one report time;
//   serial: the wire time of request and reply plus one 2 ms poll step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/private_device_folders.h"
#include "tmx/frame/link.h"
#include "tmx_reader/tmx_reader_sim.h"

namespace {

constexpr int kRounds = 200;
constexpr double kBaud = 115200.0;

class BenchHost : public tmx::LinkHost {
  public:
    std::string port;
    std::string port_text() const override { return port; }
};

// Mean ms of one version exchange, or a negative number when one failed.
double run(tmx_reader::Transport transport) {
    tmx_reader::SimOptions o;
    o.transport = transport;
    o.baud = static_cast<uint32_t>(kBaud);
    tmx_reader::TmxReaderSim sim(o);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "bench_tmx_exchange: %s\n", error.c_str());
        return -1;
    }
    BenchHost host;
    host.port = transport == tmx_reader::Transport::Usb ? tmx::kUsbPortName : sim.port_name();
    tmx::TmxLink link(host);
    if (!link.connect()) {
        std::fprintf(stderr, "bench_tmx_exchange: no connect on %s\n", host.port.c_str());
        return -1;
    }
    const tmx::Bytes request = tmx::frame(tmx::ins::kVersion);
    for (int i = 0; i < 5; ++i) link.exchange(request, tmx::kVersionReplyLength);  // warm up
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        if (!link.exchange(request, tmx::kVersionReplyLength) ||
            link.reply().count != tmx::kVersionReplyLength) {
            std::fprintf(stderr, "bench_tmx_exchange: exchange %d failed on %s\n", i,
                         host.port.c_str());
            return -1;
        }
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRounds;
}

}  // namespace

int main() {
    platform::PrivateDeviceFolders folders("tmx-bench");
    if (!folders.ok()) return 1;
    const double usb = run(tmx_reader::Transport::Usb);
    const double serial = run(tmx_reader::Transport::Serial);
    if (usb < 0 || serial < 0) return 1;
    const double usb_floor = 10.0 + 1.0;
    const double wire = (2 + tmx::kVersionReplyLength) * 10 / kBaud * 1000.0;
    const double serial_floor = wire + 2.0;
    const double ratio = std::max(usb / usb_floor, serial / serial_floor);
    std::printf("usb: %d exchanges, mean %.2f ms (floor %.2f)\n", kRounds, usb, usb_floor);
    std::printf("serial 115200: %d exchanges, mean %.2f ms (floor %.2f)\n", kRounds, serial,
                serial_floor);
    std::printf(
        "tmx exchange usb_ms=%.2f usb_floor_ms=%.2f serial_ms=%.2f serial_floor_ms=%.2f "
        "ratio=%.2f\n",
        usb, usb_floor, serial, serial_floor, ratio);
    return 0;
}
