// Shared test set-up: private runtime, sysfs and device folders, and a pty
// registered as COM1 so that the terminal opens it by its port name.
#pragma once

#include "platform/private_device_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/pty.h"
#include "platform/serial_port_map.h"

namespace ferrow::testing {

namespace fs = std::filesystem;

// Polls pred until it holds or timeout_ms passed: a watchdog for thread tests.
inline bool eventually(const std::function<bool()>& pred, int timeout_ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class TestFolders {
  public:
    TestFolders() = default;

    const fs::path& root() const { return root_; }
    fs::path capture_file() const { return root_ / "device" / "Marlow" / "Save.bin"; }
    void make_capture_folder() const { fs::create_directories(root_ / "device" / "Marlow"); }

    fs::path write_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
        fs::path p = root_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    static std::optional<std::vector<uint8_t>> read_file(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

  private:
    platform::PrivateDeviceFolders folders_{"ferrow-test"};
    fs::path root_ = folders_.root();
};

// The far end of COM1.
struct FarEnd {
    std::unique_ptr<platform::serial::Pty> pty = platform::serial::Pty::create();
    std::optional<platform::serial::PortRegistration> registration =
        pty ? platform::serial::PortRegistration::create(
                  {"\\Device\\FerrowTest0", "COM1", pty->slave_path()})
            : std::nullopt;

    bool ok() const { return pty && registration; }
    bool send(const std::vector<uint8_t>& bytes) {
        return pty->write_all(bytes.data(), bytes.size());
    }
    // Reads until `count` bytes arrived or the line stayed quiet for quiet_ms.
    std::vector<uint8_t> receive(size_t count, int quiet_ms = 2000) {
        std::vector<uint8_t> out(count);
        size_t got = 0;
        while (got < count) {
            long r = pty->read(out.data() + got, count - got, quiet_ms);
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
        out.resize(got);
        return out;
    }
    // Whatever arrives within quiet_ms of silence.
    std::vector<uint8_t> drain(int quiet_ms = 100) {
        std::vector<uint8_t> out;
        uint8_t buf[4096];
        for (;;) {
            long r = pty->read(buf, sizeof buf, quiet_ms);
            if (r <= 0) break;
            out.insert(out.end(), buf, buf + r);
        }
        return out;
    }
};

inline std::vector<uint8_t> pattern_bytes(size_t n, uint32_t seed = 1) {
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 12345u;
    for (auto& b : out) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

}  // namespace ferrow::testing
