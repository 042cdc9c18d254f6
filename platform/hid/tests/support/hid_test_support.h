// Helpers for tests of the HID stack: a watchdog that fails a hung test
// instead of letting it hang, a private runtime directory so that a test
// sees only the virtual devices it made, and polling with a deadline.
#pragma once

#include "platform/private_device_folders.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace hid_test {

class Watchdog {
  public:
    explicit Watchdog(std::chrono::milliseconds limit, std::string what = "test")
        : thread_([this, limit, what] {
              std::unique_lock lock(mutex_);
              if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "watchdog: %s still running after %lld ms\n", what.c_str(),
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

// Only this test's simulated bridges are in the HID device list.
using PrivateRuntimeDir = platform::PrivateDeviceFolders;

// Polls `condition` every millisecond until it holds or `limit` passes.
inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace hid_test
