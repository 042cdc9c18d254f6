// Overhead of one version exchange through Corvel against the simulated
// reader: the measured exchange time minus the line's wire time (request and
// reply at 38400 baud) minus the one 210 ms gap that ends every reply.
//
// The simulator runs in this process on its own thread, so the CPU figure is
// the CPU time of the exchanging thread: what Corvel itself costs.
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support.h"
#include "corvel/corvel.h"
#include "platform/private_device_folders.h"
#include "sim/uhf_reader_sim.h"

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

constexpr double kBaud = 38400;
constexpr double kBitsPerByte = 10;  // start, 8 data, stop
constexpr double kReplyGapMs = 210;  // 10 ms per byte + 200 ms constant, one byte

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    platform::PrivateDeviceFolders folders("bench-corvel");  // only our simulated reader

    sim::UhfReaderSimOptions options;
    options.port_name = "COM20";
    options.reply_delay_ms = 0;  // the device's own turnaround is not ours
    sim::UhfReaderSim reader(options);
    if (!bench::start_reader(reader)) return 1;

    CCorvelApp app;
    if (!bench::find_reader(app)) return 1;

    const char command[] = {'\n', 'V', '\r'};
    std::vector<double> wall, cpu;
    for (int i = 0; i < rounds; ++i) {
        std::string reply;
        const double w0 = bench::now_ms(CLOCK_MONOTONIC),
                     c0 = bench::now_ms(CLOCK_THREAD_CPUTIME_ID);
        app.WriteCMD(1, command, sizeof command, 120);
        const int got = app.ReadCMD(1, reply, 160);
        const double w1 = bench::now_ms(CLOCK_MONOTONIC),
                     c1 = bench::now_ms(CLOCK_THREAD_CPUTIME_ID);
        if (got != 1 || reply.find('V') != 1) {
            std::fprintf(stderr, "round %d: no version reply\n", i);
            return 1;
        }
        const double wire = (sizeof command + reply.size()) * kBitsPerByte / kBaud * 1e3;
        wall.push_back(w1 - w0 - wire - kReplyGapMs);
        cpu.push_back(c1 - c0);
        std::printf("round %d exchange_ms=%.2f wire_ms=%.2f overhead_ms=%.2f cpu_ms=%.3f\n", i,
                    w1 - w0, wire, wall.back(), cpu.back());
    }
    app.Close();
    reader.stop();
    std::printf("exchange overhead wall_ms=%.2f cpu_ms=%.3f\n", median(wall), median(cpu));
    return 0;
}
