// Test support: a private runtime folder, a host that talks to the simulator
// over the pty the way the reader link does, and a watchdog.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/private_device_folders.h"
#include "platform/serial_port.h"
#include "platform/system.h"

namespace sim_test {

// Only this test's simulators are in the port map.
using PrivateRuntime = platform::PrivateDeviceFolders;

// Aborts the test program when a test runs past its limit, so that a hang
// fails loudly instead of blocking the run.
class Watchdog {
  public:
    explicit Watchdog(int seconds = 30)
        : thread_([this, seconds] {
              std::unique_lock lock(mutex_);
              if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "watchdog: test hung for %d s\n", seconds);
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

// The host side of the line: a reply is everything from the first byte
// (waited for up to the read time-out) to the first gap of about 210 ms.
class Host {
  public:
    static constexpr int kGapMs = 210;

    explicit Host(const std::string& port) : port_(platform::serial::SerialPort::open(port)) {
        if (!port_) return;
        platform::serial::LineSettings s;
        s.baud = 38400;
        port_->set_settings(s);
        platform::serial::Timeouts t;
        t.read_total_multiplier = 10;
        t.read_total_constant = 200;
        port_->set_timeouts(t);
    }
    bool ok() const { return port_ != nullptr; }
    platform::serial::SerialPort& port() { return *port_; }

    void send(const std::string& bytes) {
        ASSERT_EQ(port_->write(bytes.data(), bytes.size()), static_cast<long>(bytes.size()));
    }

    // Reads one reply. `error` is set when the port failed under the read.
    std::string read_reply(int first_byte_ms = 640, bool* error = nullptr,
                           size_t max_bytes = 100000) {
        std::string reply;
        if (error) *error = false;
        const int ready = port_->wait_readable(first_byte_ms);
        if (ready <= 0) {
            if (error) *error = ready < 0;
            return reply;
        }
        char c = 0;
        while (reply.size() < max_bytes) {
            const long n = port_->read(&c, 1);
            if (n < 0 && error) *error = true;
            if (n <= 0) break;
            reply.push_back(c);
        }
        return reply;
    }

    std::string exchange(const std::string& command, int first_byte_ms = 640) {
        send(command);
        return read_reply(first_byte_ms);
    }

  private:
    std::unique_ptr<platform::serial::SerialPort> port_;
};

// Shows control characters so that failing comparisons are readable.
inline std::string visible(const std::string& s) {
    std::string out;
    char buf[8];
    for (unsigned char c : s) {
        if (c == '\n')
            out += "<LF>";
        else if (c == '\r')
            out += "<CR>";
        else if (c < 0x20 || c > 0x7E) {
            std::snprintf(buf, sizeof buf, "<%02X>", c);
            out += buf;
        } else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace sim_test
