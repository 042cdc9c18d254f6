// Client side of virtual HID devices: one Unix socket connection per open
// handle, with a receive thread that keeps the input queue the way the
// system's HID driver keeps it (bounded by the input buffer count, oldest
// report dropped first).
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "device.h"
#include "platform/hid_virtual.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "virtual_protocol.h"

namespace platform::hid {

namespace {

// One limit for the whole open: the connect and the greeting together. A
// device that is stopped or at its descriptor limit never accepts, and one
// that trickles its greeting must not stretch the open either.
constexpr int kOpenTimeoutMs = 2000;
constexpr int kConnectRetryMs = 10;
constexpr int kFeatureReplyTimeoutMs = 2000;
constexpr const char* kRegistrationSuffix = ".hid";
constexpr const char* kSocketSuffix = ".sock";
constexpr const char* kFolderName = "hid";

class VirtualClient final : public Device {
  public:
    VirtualClient(int fd, const VirtualDeviceConfig& info) : fd_(fd), info_(info) {
        receiver_ = std::thread([this] { receive_loop(); });
    }

    ~VirtualClient() override {
        ::shutdown(fd_, SHUT_RDWR);
        receiver_.join();
        ::close(fd_);
    }

    bool get_attributes(Attributes& out) override {
        out = {info_.vendor_id, info_.product_id, info_.version};
        return true;
    }

    bool get_preparsed_data(PreparsedData& out) override {
        out.report_descriptor = info_.report_descriptor;
        out.stated.reset();
        if (info_.report_descriptor.empty())
            out.stated = Capabilities{info_.usage_page, info_.usage, info_.input_report_length,
                                      info_.output_report_length, info_.feature_report_length};
        return true;
    }

    long write_output_report(const uint8_t* report, size_t length, int timeout_ms) override {
        if (is_gone()) return fail_count(error::kGenFailure);
        if (length != info_.output_report_length || !report)
            return fail_count(error::kInvalidParameter);
        std::lock_guard send_lock(send_mutex_);
        pollfd p{fd_, POLLOUT, 0};
        int ready = ::poll(&p, 1, timeout_ms < 0 ? -1 : timeout_ms);
        if (ready == 0) return fail_count(error::kTimeout);
        if (ready < 0 || !wire::send_message(fd_, wire::kOutputReport, report, length))
            return fail_count(error::kGenFailure);
        return static_cast<long>(length);
    }

    bool wait_output_ready(int timeout_ms) override {
        if (is_gone()) return refuse(error::kGenFailure);
        pollfd p{fd_, POLLOUT, 0};
        int ready = ::poll(&p, 1, timeout_ms < 0 ? -1 : timeout_ms);
        if (ready == 0) return refuse(error::kTimeout);
        if (ready < 0 || (p.revents & (POLLERR | POLLHUP))) return refuse(error::kGenFailure);
        return true;
    }

    long read_input_report(uint8_t* buffer, size_t length, int timeout_ms) override {
        std::unique_lock lock(mutex_);
        auto ready = [this] { return gone_ || !queue_.empty() || interrupted_; };
        if (timeout_ms < 0)
            changed_.wait(lock, ready);
        else
            changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
        // An interrupted read leaves a queued report for the next one.
        if (interrupted_) {
            interrupted_ = false;
            return 0;
        }
        // What arrived before the device went away is still delivered.
        if (queue_.empty()) return gone_ ? fail_count(error::kGenFailure) : 0;
        std::vector<uint8_t> report = std::move(queue_.front());
        queue_.pop_front();
        size_t n = std::min(length, report.size());
        if (n > 0) std::memcpy(buffer, report.data(), n);
        return static_cast<long>(n);
    }

    void interrupt_read() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }

    bool set_feature_report(const uint8_t* report, size_t length) override {
        if (length != info_.feature_report_length || !report)
            return refuse(error::kInvalidParameter);
        auto reply = request(wire::kSetFeature, std::vector<uint8_t>(report, report + length));
        if (!reply) return false;
        if (reply->type != wire::kSetFeatureAck || reply->payload.size() != 1 ||
            reply->payload[0] != 0)
            return refuse(error::kGenFailure);
        return true;
    }

    long get_feature_report(uint8_t* report, size_t length) override {
        if (length != info_.feature_report_length || !report || length == 0)
            return fail_count(error::kInvalidParameter);
        std::vector<uint8_t> ask{report[0], static_cast<uint8_t>(length & 0xFF),
                                 static_cast<uint8_t>(length >> 8)};
        auto reply = request(wire::kGetFeature, ask);
        if (!reply) return -1;
        if (reply->type != wire::kFeatureReport || reply->payload.empty())
            return fail_count(error::kGenFailure);
        size_t n = std::min(length, reply->payload.size());
        std::memcpy(report, reply->payload.data(), n);
        return static_cast<long>(n);
    }

    bool flush_input_queue() override {
        std::lock_guard lock(mutex_);
        queue_.clear();
        return gone_ ? refuse(error::kGenFailure) : true;
    }

    bool get_input_buffer_count(uint32_t& count) override {
        std::lock_guard lock(mutex_);
        if (gone_) return refuse(error::kGenFailure);
        count = capacity_;
        return true;
    }

    bool set_input_buffer_count(uint32_t count) override {
        std::lock_guard lock(mutex_);
        if (gone_) return refuse(error::kGenFailure);
        if (count < kMinInputBuffers || count > kMaxInputBuffers)
            return refuse(error::kInvalidParameter);
        capacity_ = count;
        while (queue_.size() > capacity_) queue_.pop_front();
        return true;
    }

  private:
    bool is_gone() {
        std::lock_guard lock(mutex_);
        return gone_;
    }

    void receive_loop() {
        wire::Message message;
        while (wire::read_message(fd_, message)) {
            std::lock_guard lock(mutex_);
            if (message.type == wire::kInputReport) {
                queue_.push_back(std::move(message.payload));
                while (queue_.size() > capacity_) queue_.pop_front();
            } else if (message.type == wire::kSetFeatureAck ||
                       message.type == wire::kFeatureReport) {
                reply_ = std::move(message);
            }
            changed_.notify_all();
            message = {};
        }
        std::lock_guard lock(mutex_);
        gone_ = true;
        changed_.notify_all();
    }

    // One feature request at a time; waits for its reply.
    std::optional<wire::Message> request(uint8_t type, const std::vector<uint8_t>& payload) {
        std::lock_guard one_at_a_time(feature_mutex_);
        {
            std::lock_guard lock(mutex_);
            if (gone_) return fail_count(error::kGenFailure), std::nullopt;
            reply_.reset();
        }
        {
            std::lock_guard send_lock(send_mutex_);
            if (!wire::send_message(fd_, type, payload.data(), payload.size()))
                return fail_count(error::kGenFailure), std::nullopt;
        }
        std::unique_lock lock(mutex_);
        bool answered = changed_.wait_for(lock, std::chrono::milliseconds(kFeatureReplyTimeoutMs),
                                          [this] { return gone_ || reply_.has_value(); });
        if (!answered) return fail_count(error::kTimeout), std::nullopt;
        if (!reply_) return fail_count(error::kGenFailure), std::nullopt;
        auto reply = std::move(reply_);
        reply_.reset();
        return reply;
    }

    const int fd_;
    const VirtualDeviceConfig info_;
    std::thread receiver_;
    std::mutex send_mutex_;
    std::mutex feature_mutex_;
    std::mutex mutex_;  // guards everything below
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> queue_;
    uint32_t capacity_ = kDefaultInputBuffers;
    std::optional<wire::Message> reply_;
    bool gone_ = false;
    bool interrupted_ = false;  // the next or waiting read returns 0
};

}  // namespace

std::string virtual_registration_dir() {
    return runtime_dir() + "/" + kFolderName;
}

bool virtual_enumerate(std::vector<DeviceInfo>& out) {
    out.clear();
    const auto dir = registry::folder_for_reading(kFolderName);
    if (!dir) return true;  // nothing registered yet, or a folder not to be trusted
    for (const auto& name : registry::entry_names(*dir, kRegistrationSuffix)) {
        if (!wire::is_valid_name(name)) continue;
        const auto text = registry::read_entry(*dir + "/" + name + kRegistrationSuffix);
        if (!text) continue;
        const auto reg = wire::parse_registration(*text);
        const std::string socket_path = *dir + "/" + name + kSocketSuffix;
        if (!reg || !registry::process_alive(static_cast<uint64_t>(reg->pid)) ||
            !registry::is_own_socket(socket_path))
            continue;
        const auto& c = reg->config;
        out.push_back(
            {kVirtualPathPrefix + socket_path, c.vendor_id, c.product_id, c.usage_page, c.usage});
    }
    return true;
}

Device* virtual_open(const std::string& path) {
    std::string socket_path = path.substr(std::strlen(kVirtualPathPrefix));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (socket_path.size() >= sizeof addr.sun_path) {
        set_last_error(error::kFileNotFound);
        return nullptr;
    }
    std::memcpy(addr.sun_path, socket_path.c_str(), socket_path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        set_last_error_from_errno(errno);
        return nullptr;
    }
    const int64_t deadline = monotonic_ms() + kOpenTimeoutMs;
    auto fail = [fd](uint32_t code) {
        ::close(fd);
        set_last_error(code);
        return nullptr;
    };
    // A listener whose backlog is full refuses a non-blocking connect with
    // EAGAIN; it is asked again until the deadline.
    while (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        if (err != EAGAIN) return fail(err == EACCES ? error::kAccessDenied : error::kFileNotFound);
        if (monotonic_ms() >= deadline) return fail(error::kTimeout);
        sleep_ms(kConnectRetryMs);
    }
    // The server greets every connection with the device's description.
    wire::Message hello;
    VirtualDeviceConfig info;
    switch (wire::read_message_until(fd, hello, deadline)) {
        case wire::ReadResult::kTimedOut:
            return fail(error::kTimeout);
        case wire::ReadResult::kClosed:
            return fail(error::kGenFailure);
        case wire::ReadResult::kMessage:
            break;
    }
    if (hello.type == wire::kBusy) return fail(error::kSharingViolation);
    if (hello.type != wire::kHello || !wire::decode_hello(hello.payload, info))
        return fail(error::kGenFailure);
    // From here on the receive thread waits on the socket without a limit.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(error::kGenFailure);
    return new VirtualClient(fd, info);
}

}  // namespace platform::hid
