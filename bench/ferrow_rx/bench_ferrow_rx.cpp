// Pushes a block of bytes through a pty into the terminal's receive path and
// checks the capture file byte for byte.
//
//   bench_ferrow_rx [--mib N] [--rate MB/s] [--load-mib N]
//
// --rate paces the far end (0: as fast as the pty takes it). --load-mib loads
// a smaller file than is sent (a negative control: the capture then misses
// bytes and `lost` must show them). The last line is
//   rx bytes=<n> lost=<missing or wrong> mb_per_s=<MB/s> cpu_s=<process CPU s>
// where MB is 10^6 bytes, the rate is over the transfer (first byte written
// to the last byte counted) and CPU covers the same span, all threads.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "display.h"
#include "platform/private_device_folders.h"
#include "platform/pty.h"
#include "platform/serial_port_map.h"
#include "terminal.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Counts control writes and keeps the messages; a message is dismissed at once.
class BenchDisplay : public ferrow::Display {
  public:
    void set_control_text(int, const std::string&) override {
        std::lock_guard lock(mutex_);
        ++texts_;
    }
    void show_message(const std::string& text) override {
        std::lock_guard lock(mutex_);
        messages_.push_back(text);
        shown_.notify_all();
    }
    bool wait_message(int timeout_s) {
        std::unique_lock lock(mutex_);
        return shown_.wait_for(lock, std::chrono::seconds(timeout_s),
                               [&] { return !messages_.empty(); });
    }
    std::string first_message() {
        std::lock_guard lock(mutex_);
        return messages_.empty() ? std::string{} : messages_.front();
    }
    long texts() {
        std::lock_guard lock(mutex_);
        return texts_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable shown_;
    std::vector<std::string> messages_;
    long texts_ = 0;
};

double process_cpu_s() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

std::vector<uint8_t> random_bytes(size_t n) {
    std::vector<uint8_t> out(n);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b = static_cast<uint8_t>(x);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    size_t mib = 16;
    double rate_mb_s = 0;
    long load_mib = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--mib") == 0) mib = std::strtoul(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--rate") == 0) rate_mb_s = std::strtod(argv[i + 1], nullptr);
        if (std::strcmp(argv[i], "--load-mib") == 0)
            load_mib = std::strtol(argv[i + 1], nullptr, 10);
    }
    const size_t total = mib << 20;

    platform::PrivateDeviceFolders folders("bench-ferrow");
    const fs::path root = folders.root();
    fs::create_directories(root / "device" / "Marlow");

    auto pty = platform::serial::Pty::create();
    auto registration = pty ? platform::serial::PortRegistration::create(
                                  {"\\Device\\BenchSerial0", "COM1", pty->slave_path()})
                            : std::nullopt;
    if (!registration) {
        std::fprintf(stderr, "cannot set up the pty\n");
        return 1;
    }

    const std::vector<uint8_t> data = random_bytes(total);
    const fs::path sent_file = root / "sent.bin";
    const size_t load_bytes =
        load_mib >= 0 ? std::min(total, static_cast<size_t>(load_mib) << 20) : total;
    std::ofstream(sent_file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(load_bytes));

    BenchDisplay display;
    ferrow::Terminal terminal(display);
    // A loaded file as large as the transfer, so the capture holds all of it.
    if (!terminal.load_file(sent_file.string()).loaded) return 1;
    auto opened = terminal.open_port({});
    if (opened.status != ferrow::Terminal::OpenStatus::Opened) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return 1;
    }
    terminal.start_receive_thread();

    const auto start = Clock::now();
    const double cpu_start = process_cpu_s();
    std::thread writer([&] {
        constexpr size_t kBlock = 4096;
        for (size_t done = 0; done < total; done += kBlock) {
            if (rate_mb_s > 0) {
                const auto due = start + std::chrono::duration<double>(done / (rate_mb_s * 1e6));
                std::this_thread::sleep_until(std::chrono::time_point_cast<Clock::duration>(due));
            }
            if (!pty->write_all(data.data() + done, std::min(kBlock, total - done))) return;
        }
    });
    const auto deadline = start + std::chrono::seconds(300);
    uint32_t last_count = 0;
    while (terminal.rx_count() < total && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        last_count = terminal.rx_count();
    }
    const double wall_s = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu_s = process_cpu_s() - cpu_start;
    writer.join();
    last_count = terminal.rx_count();

    terminal.close_port();
    const bool captured = display.wait_message(60);
    std::vector<uint8_t> capture;
    if (std::ifstream in(root / "device" / "Marlow" / "Save.bin", std::ios::binary); in)
        capture.assign(std::istreambuf_iterator<char>(in), {});
    size_t lost = total > capture.size() ? total - capture.size() : 0;
    for (size_t i = 0; i < std::min(total, capture.size()); ++i) lost += capture[i] != data[i];

    char pace[32] = "unpaced";
    if (rate_mb_s > 0) std::snprintf(pace, sizeof pace, "paced at %g MB/s", rate_mb_s);
    std::printf(
        "pty transfer of %zu MiB, far end %s, capture \"%s\", %ld display writes, wall %.3f s\n",
        mib, pace, captured ? display.first_message().c_str() : "(none)", display.texts(), wall_s);
    std::printf("rx bytes=%u lost=%zu mb_per_s=%.2f cpu_s=%.3f\n", last_count, lost,
                total / wall_s / 1e6, cpu_s);
    terminal.shutdown();
    return lost == 0 ? 0 : 1;
}
