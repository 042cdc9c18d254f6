// Real HID devices through hidapi's hidraw backend. hidapi gives paths,
// identifiers and the report calls; the capabilities come from the report
// descriptor in sysfs, and the attributes from the device's uevent.
#include <hidapi.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <type_traits>

#include "device.h"
#include "platform/system.h"
#include "program_lock.h"

namespace platform::hid {

namespace {

bool hidapi_ready() {
    static const bool ready = hid_init() == 0;
    return ready;
}

std::string sysfs_dir(const std::string& dev_path) {
    auto slash = dev_path.rfind('/');
    return "/sys/class/hidraw/" + dev_path.substr(slash + 1) + "/device";
}

// Place of the interface in the USB topology, so that the order does not
// depend on the order in which the devices were plugged in.
std::string topology_key(const std::string& dev_path) {
    char resolved[PATH_MAX];
    if (::realpath(sysfs_dir(dev_path).c_str(), resolved)) return resolved;
    return dev_path;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool parse_uevent_ids(const std::string& uevent, Attributes& out) {
    // HID_ID=0003:0000VVVV:0000PPPP
    auto at = uevent.find("HID_ID=");
    if (at == std::string::npos) return false;
    unsigned bus = 0, vendor = 0, product = 0;
    if (std::sscanf(uevent.c_str() + at, "HID_ID=%x:%x:%x", &bus, &vendor, &product) != 3)
        return false;
    out.vendor_id = static_cast<uint16_t>(vendor);
    out.product_id = static_cast<uint16_t>(product);
    return true;
}

class HidrawDevice final : public Device {
  public:
    HidrawDevice(hid_device* dev, std::string path, dev_t rdev, std::shared_ptr<ProgramLock> hold)
        : dev_(dev), path_(std::move(path)), rdev_(rdev), hold_(std::move(hold)) {}
    ~HidrawDevice() override { hid_close(dev_); }

    bool get_attributes(Attributes& out) override {
        if (!parse_uevent_ids(read_file(sysfs_dir(path_) + "/uevent"), out))
            return refuse(error::kGenFailure);
        return true;
    }

    bool get_preparsed_data(PreparsedData& out) override {
        std::string descriptor = read_file(sysfs_dir(path_) + "/report_descriptor");
        if (descriptor.empty()) return refuse(error::kGenFailure);
        out.report_descriptor.assign(descriptor.begin(), descriptor.end());
        out.stated.reset();
        return true;
    }

    // hidraw hands the report to the kernel, which may block here until the
    // device takes it; hidapi gives no time-out for that, so timeout_ms is
    // not honoured (bounding it would need a thread of its own).
    long write_output_report(const uint8_t* report, size_t length, int) override {
        return exclusive([&]() -> long {
            int n = hid_write(dev_, report, length);
            last_write_ms_.store(platform::tick_ms());
            if (n < 0) return fail_count(error::kGenFailure);
            return n;
        });
    }

    bool wait_output_ready(int) override { return true; }

    // hidapi keeps one error state per device that every call writes, so a
    // read is issued under the same lock as the other calls. It waits in
    // short slices, releasing the lock between them, so another call waits
    // at most one slice: 16 ms, or 1 ms while reports are being written.
    // An interrupt is seen between slices, so it too costs up to one slice.
    long read_input_report(uint8_t* buffer, size_t length, int timeout_ms) override {
        const uint32_t start = platform::tick_ms();
        for (;;) {
            int slice = next_read_slice(start, timeout_ms);
            int n = 0;
            {
                std::unique_lock lock(mutex_);
                others_done_.wait(lock, [this] { return others_waiting_.load() == 0; });
                if (interrupted_.exchange(false)) return 0;
                n = hid_read_timeout(dev_, buffer, length, slice);
            }
            if (n < 0) return fail_count(error::kGenFailure);
            if (n > 0) return n;
            if (timeout_ms >= 0 && platform::tick_ms() - start >= static_cast<uint32_t>(timeout_ms))
                return 0;
        }
    }

    void interrupt_read() override { interrupted_.store(true); }

    bool set_feature_report(const uint8_t* report, size_t length) override {
        return exclusive([&] {
            return hid_send_feature_report(dev_, report, length) >= 0 || refuse(error::kGenFailure);
        });
    }

    long get_feature_report(uint8_t* report, size_t length) override {
        return exclusive([&]() -> long {
            int n = hid_get_feature_report(dev_, report, length);
            return n < 0 ? fail_count(error::kGenFailure) : n;
        });
    }

    bool flush_input_queue() override {
        return exclusive([&] {
            uint8_t scratch[1024];
            for (;;) {
                int n = hid_read_timeout(dev_, scratch, sizeof scratch, 0);
                if (n == 0) return true;
                if (n < 0) return refuse(error::kGenFailure);
            }
        });
    }

    bool get_input_buffer_count(uint32_t& count) override {
        return exclusive([&] {
            if (!attached()) return refuse(error::kGenFailure);
            count = buffers_;
            return true;
        });
    }

    bool set_input_buffer_count(uint32_t count) override {
        return exclusive([&] {
            if (!attached()) return refuse(error::kGenFailure);
            if (count < kMinInputBuffers || count > kMaxInputBuffers)
                return refuse(error::kInvalidParameter);
            buffers_ = count;
            return true;
        });
    }

  private:
    static constexpr int kReadSliceMs = 16;
    static constexpr int kReadSliceWhileWritingMs = 1;

    // Runs a call other than a read under the lock, ahead of the reader's
    // next slice.
    template <class Call>
    std::invoke_result_t<Call> exclusive(Call call) {
        others_waiting_.fetch_add(1);
        std::unique_lock lock(mutex_);
        others_waiting_.fetch_sub(1);
        auto result = call();
        lock.unlock();
        others_done_.notify_all();
        return result;
    }

    // Right after a write the next one is likely to follow at once, so the
    // reader holds the lock only briefly then.
    int next_read_slice(uint32_t start, int timeout_ms) const {
        uint32_t now = platform::tick_ms();
        int slice = now - last_write_ms_.load() < static_cast<uint32_t>(kReadSliceMs)
                        ? kReadSliceWhileWritingMs
                        : kReadSliceMs;
        if (timeout_ms < 0) return slice;
        uint32_t used = now - start;
        uint32_t left = used < static_cast<uint32_t>(timeout_ms) ? timeout_ms - used : 0;
        return static_cast<int>(std::min<uint32_t>(left, static_cast<uint32_t>(slice)));
    }

    // The node disappears when the device is unplugged; a new device may
    // reuse the name, but not while it is the same character device.
    bool attached() const {
        struct stat st {};
        return ::stat(path_.c_str(), &st) == 0 && st.st_rdev == rdev_;
    }

    hid_device* const dev_;
    const std::string path_;
    const dev_t rdev_;
    const std::shared_ptr<ProgramLock> hold_;  // released after hid_close
    std::mutex mutex_;  // hidapi keeps per-device error state; one caller at a time
    std::condition_variable others_done_;
    std::atomic<int> others_waiting_{0};  // calls that wait for the lock; they go first
    std::atomic<uint32_t> last_write_ms_{0};
    std::atomic<bool> interrupted_{false};  // the next or waiting read returns 0
    uint32_t buffers_ = kDefaultInputBuffers;
};

}  // namespace

bool system_enumerate(std::vector<DeviceInfo>& out) {
    out.clear();
    if (!hidapi_ready()) {
        set_last_error(error::kGenFailure);
        return false;
    }
    std::vector<std::pair<std::string, DeviceInfo>> found;
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d; d = d->next) {
        if (!d->path) continue;
        DeviceInfo info{d->path, d->vendor_id, d->product_id, d->usage_page, d->usage};
        found.emplace_back(topology_key(info.path), std::move(info));
    }
    hid_free_enumeration(list);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.path < b.second.path;
    });
    for (auto& [key, info] : found) out.push_back(std::move(info));
    return true;
}

Device* system_open(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        set_last_error(error::kFileNotFound);
        return nullptr;
    }
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
        set_last_error(error::kAccessDenied);
        return nullptr;
    }
    if (!hidapi_ready()) {
        set_last_error(error::kGenFailure);
        return nullptr;
    }
    // One program at a time: two programs on one bridge would take each
    // other's replies.
    auto hold = hold_for_program(path);
    if (!hold) return nullptr;
    hid_device* dev = hid_open_path(path.c_str());
    if (!dev) {
        set_last_error(error::kGenFailure);
        return nullptr;
    }
    return new HidrawDevice(dev, path, st.st_rdev, std::move(hold));
}

}  // namespace platform::hid
