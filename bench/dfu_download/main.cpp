// Downloads a full 63488-byte image into the simulated loader behind a
// bridge that sends one input report a millisecond, and compares the time
// with the floor the report rate sets: every block and every control
// request needs one acknowledgement, and one input report comes per ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include "dfu/dfu.h"
#include "platform/hid.h"
#include "platform/private_device_folders.h"
#include "qub_bridge/qub_bridge.h"
#include "sim/tmx_loader.h"
#include "tmx_reader/tmx_reader_sim.h"

namespace {

namespace hid = platform::hid;

void send_enter_loader(const std::string& path) {
    hid::DevicePtr dev(hid::open(path));
    if (!dev) return;
    std::vector<uint8_t> report(64, 0);
    report[0] = 2;
    report[1] = 0x02;
    report[2] = 0xF9;
    hid::write_output_report(dev.get(), report.data(), report.size(), 1000);
    std::vector<uint8_t> in(64);
    while (hid::read_input_report(dev.get(), in.data(), in.size(), 100) > 0) {
    }
}

}  // namespace

int main() {
    platform::PrivateDeviceFolders folders("bench-dfu");
    if (!folders.ok()) return 1;
    sim::tmx_loader::FirmwareState state(0x0110);
    const auto image = sim::tmx_loader::make_image("TMX-410B KEY UHF0120", 63488);
    const uint32_t sum = std::accumulate(image.begin(), image.end(), 0u) & 0xFFFF;

    tmx_reader::SimOptions options;
    options.bridge.input_interval_ms = 1;
    const qub_bridge::BridgeConfig& config = options.bridge;
    tmx_reader::TmxReaderSim sim(options);
    sim::tmx_loader::install(sim.device(), state);
    std::string error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    qub_bridge::QubBridge* bridge = sim.bridge();

    constexpr int kRuns = 3;
    std::vector<double> times;
    uint64_t reports = 0;
    bool verified = true;
    for (int run = 0; run < kRuns; ++run) {
        send_enter_loader(bridge->path());
        if (DFU_Reset_To_ISP(config.vendor_id, config.product_id) != 1) {
            std::fprintf(stderr, "loader not found: %s\n", DFU_Error_Text(DFU_Last_Error()));
            return 1;
        }
        const uint64_t before = bridge->stats().input_reports;
        const auto start = std::chrono::steady_clock::now();
        const int ok = DFU_Download(image.data(), 0, static_cast<uint32_t>(image.size()), sum);
        const auto end = std::chrono::steady_clock::now();
        const uint64_t used = bridge->stats().input_reports - before;
        DFU_Reset_To_AP();
        verified = verified && ok == 1 && state.image() == image;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        reports = used;
        std::printf("run %d: %.1f ms, %llu input reports, %s\n", run + 1, times.back(),
                    static_cast<unsigned long long>(used), ok ? "verified" : "FAILED");
    }
    std::sort(times.begin(), times.end());
    const double ms = times[times.size() / 2];
    // Begin, the blocks and Verify: one acknowledgement each.
    const uint64_t blocks =
        (image.size() + sim::tmx_loader::kMaxBlock - 1) / sim::tmx_loader::kMaxBlock;
    const uint64_t needed = blocks + 2;
    const double floor_ms = static_cast<double>(needed) * 1.0;
    std::printf("reports used by the last run: %llu\n", static_cast<unsigned long long>(reports));
    std::printf("dfu download bytes=%zu ms=%.1f floor_ms=%.0f ratio=%.3f%s\n", image.size(), ms,
                floor_ms, ms / floor_ms, verified ? "" : " (NOT VERIFIED)");
    return verified ? 0 : 1;
}
