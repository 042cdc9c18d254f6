// Test helpers shared by the tests of every folder: a watchdog that fails a
// hung test instead of letting the run hang, a wait for a condition with a
// generous limit, private device folders, and handing a path to another user.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/private_device_folders.h"

namespace uhf_test {

// Aborts the test program when the object outlives `limit`.
class Watchdog {
  public:
    explicit Watchdog(std::chrono::milliseconds limit = std::chrono::seconds(30),
                      std::string what = "test")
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
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

// Only this test's simulators and registrations are seen while it lives.
using PrivateDeviceFolders = platform::PrivateDeviceFolders;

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

// The uid that other_user_owns() gives paths to.
constexpr uid_t kOtherUid = 65534;

// Gives `path` (not following a link) to kOtherUid; false where this process
// may not (not root), so the caller can skip.
inline bool other_user_owns(const std::string& path) {
    return ::geteuid() == 0 && ::lchown(path.c_str(), kOtherUid, kOtherUid) == 0;
}

}  // namespace uhf_test
