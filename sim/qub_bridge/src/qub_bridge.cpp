#include "qub_bridge/qub_bridge.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/hid_virtual.h"
#include "qub_bridge/bounded_byte_queue.h"
#include "qublink/bridge_auth.h"

namespace qub_bridge {

namespace hid = platform::hid;
namespace auth = qublink::auth;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kMaxRecordedPayloadCounts = 1u << 20;

// The second interface of the device: listed, openable, and otherwise mute.
class MuteInterface : public hid::VirtualDeviceHandler {
  public:
    void on_output_report(const uint8_t*, size_t) override {}
    bool on_set_feature(const uint8_t*, size_t) override { return false; }
    bool on_get_feature(std::vector<uint8_t>&) override { return false; }
};

}  // namespace

struct QubBridge::Impl : hid::VirtualDeviceHandler {
    Impl(const BridgeConfig& c, std::unique_ptr<ByteStreamDevice> d)
        : config(c), device(std::move(d)) {}

    void on_output_report(const uint8_t* report, size_t length) override {
        if (length != config.output_report_length || length == 0) return;
        size_t n = report[0];
        {
            std::lock_guard lock(mutex);
            ++stats.output_reports;
            if (stats.output_payload_counts.size() < kMaxRecordedPayloadCounts)
                stats.output_payload_counts.push_back(report[0]);
            if (n == 0 || n > length - 1) return;  // not a valid payload count
            stats.bytes_to_device += n;
        }
        device->receive(report + 1, n);
    }

    bool on_set_feature(const uint8_t* report, size_t length) override {
        if (config.authentication == Authentication::RefuseChallenge) return false;
        if (length < auth::kMinFeatureReportLength || report[0] != auth::kFeatureReportId)
            return false;
        if (report[auth::kRequestCodeOffset] != auth::kRequestCode) return false;
        std::lock_guard lock(mutex);
        answer =
            auth::answer_for({report[auth::kChallengeOffset], report[auth::kChallengeOffset + 1]});
        if (config.authentication == Authentication::WrongAnswer) answer[1] ^= 0x5A;
        return true;
    }

    bool on_get_feature(std::vector<uint8_t>& report) override {
        if (config.authentication == Authentication::RefuseAnswer) return false;
        if (report.size() < 3 || report[0] != auth::kFeatureReportId) return false;
        std::lock_guard lock(mutex);
        report[auth::kAnswerOffset] = answer[0];
        report[auth::kAnswerOffset + 1] = answer[1];
        return true;
    }

    // Sends one input report per interval while there is something to send.
    void pace() {
        const auto interval = std::chrono::milliseconds(config.input_interval_ms);
        auto next = Clock::now();
        std::unique_lock lock(mutex);
        while (!stopping) {
            if (raw_reports.empty() && to_host.empty()) {
                queued.wait(
                    lock, [this] { return stopping || !raw_reports.empty() || !to_host.empty(); });
                // An idle endpoint sends at the next frame after data arrives.
                next = std::max(next, Clock::now());
                continue;
            }
            if (interval.count() > 0 && Clock::now() < next) {
                queued.wait_until(lock, next, [this] { return stopping; });
                continue;
            }
            std::vector<uint8_t> report = next_report();
            stats.input_reports++;
            lock.unlock();
            main_interface->send_input_report(report.data(), report.size());
            lock.lock();
            // Never more than one report a frame; a late frame is not made up.
            next += interval;
            if (Clock::now() > next + interval) next = Clock::now();
        }
    }

    std::vector<uint8_t> next_report() {
        if (!raw_reports.empty()) {
            std::vector<uint8_t> report = std::move(raw_reports.front());
            raw_reports.pop_front();
            // A shorter report goes as it is: devices may send short reports.
            if (report.size() > config.input_report_length)
                report.resize(config.input_report_length);
            return report;
        }
        std::vector<uint8_t> report(config.input_report_length, 0);
        size_t capacity = std::min<size_t>(report.size() > 0 ? report.size() - 1 : 0, 127);
        size_t k = to_host.take(report.data() + (report.empty() ? 0 : 1), capacity);
        if (!report.empty()) report[0] = static_cast<uint8_t>(k);
        stats.bytes_to_host += k;
        return report;
    }

    const BridgeConfig config;
    std::unique_ptr<ByteStreamDevice> device;
    MuteInterface mute;
    std::unique_ptr<hid::VirtualDevice> main_interface;
    std::unique_ptr<hid::VirtualDevice> second_interface;
    std::thread pacer;

    mutable std::mutex mutex;  // guards everything below
    std::condition_variable queued;
    BoundedByteQueue to_host{config.host_buffer_bytes ? config.host_buffer_bytes : SIZE_MAX};
    std::deque<std::vector<uint8_t>> raw_reports;
    auth::Bytes answer{};
    BridgeStats stats;
    bool stopping = false;
};

std::unique_ptr<QubBridge> QubBridge::create(const BridgeConfig& config,
                                             std::unique_ptr<ByteStreamDevice> device) {
    auto impl = std::make_unique<Impl>(config, std::move(device));
    QubBridge* bridge = new QubBridge(std::move(impl));
    std::unique_ptr<QubBridge> owner(bridge);
    Impl& d = *owner->impl_;
    d.device->attach(*owner);
    if (config.second_interface) {
        hid::VirtualDeviceConfig aux{config.name + "-aux",
                                     config.vendor_id,
                                     config.product_id,
                                     0x0100,
                                     config.second_usage_page,
                                     config.second_usage,
                                     8,
                                     8,
                                     0,
                                     {}};
        d.second_interface = hid::VirtualDevice::create(aux, d.mute);
        if (!d.second_interface) return nullptr;
    }
    hid::VirtualDeviceConfig main{config.name,
                                  config.vendor_id,
                                  config.product_id,
                                  0x0100,
                                  config.usage_page,
                                  config.usage,
                                  config.input_report_length,
                                  config.output_report_length,
                                  config.feature_report_length,
                                  {}};
    d.main_interface = hid::VirtualDevice::create(main, d);
    if (!d.main_interface) return nullptr;
    d.pacer = std::thread([&d] { d.pace(); });
    return owner;
}

QubBridge::QubBridge(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

QubBridge::~QubBridge() {
    unplug();
}

void QubBridge::send(const uint8_t* bytes, size_t count) {
    std::lock_guard lock(impl_->mutex);
    impl_->to_host.push(bytes, count);
    impl_->queued.notify_all();
}

void QubBridge::inject_input_report(std::vector<uint8_t> report) {
    std::lock_guard lock(impl_->mutex);
    impl_->raw_reports.push_back(std::move(report));
    impl_->queued.notify_all();
}

size_t QubBridge::open_handles() const {
    return impl_->main_interface ? impl_->main_interface->open_handles() : 0;
}

BridgeStats QubBridge::stats() const {
    BridgeStats s;
    {
        std::lock_guard lock(impl_->mutex);
        s = impl_->stats;
        s.queued_to_host = impl_->to_host.size();
        s.dropped_to_host = impl_->to_host.dropped();
    }
    if (impl_->main_interface)
        s.dropped_input_reports = impl_->main_interface->dropped_input_reports();
    return s;
}

const BridgeConfig& QubBridge::config() const {
    return impl_->config;
}

ByteStreamDevice& QubBridge::device() {
    return *impl_->device;
}

std::string QubBridge::path() const {
    return impl_->main_interface ? impl_->main_interface->path() : std::string();
}

void QubBridge::unplug() {
    Impl& d = *impl_;
    {
        std::lock_guard lock(d.mutex);
        d.stopping = true;
        d.queued.notify_all();
    }
    if (d.pacer.joinable()) d.pacer.join();
    // Both interfaces go, and no handler call runs after this.
    if (d.main_interface) d.main_interface->unplug();
    if (d.second_interface) d.second_interface->unplug();
}

}  // namespace qub_bridge
