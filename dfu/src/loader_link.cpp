#include "loader_link.h"

#include <algorithm>
#include <vector>

#include "platform/system.h"

namespace dfu {

namespace hid = platform::hid;

namespace {

constexpr uint16_t kBridgeUsagePage = 0x000C;
constexpr uint16_t kBridgeUsage = 0x0001;
// Byte 0 of a report is its payload count; an input count is a signed byte.
constexpr size_t kMaxInputPayload = 127;
constexpr size_t kMaxReport = 256;

}  // namespace

std::optional<LoaderLink> LoaderLink::open(uint16_t vendor_id, uint16_t product_id) {
    std::vector<hid::DeviceInfo> list;
    if (!hid::enumerate(list)) return std::nullopt;
    for (const hid::DeviceInfo& info : list) {
        if (info.vendor_id != vendor_id || info.product_id != product_id) continue;
        if (info.usage_page != kBridgeUsagePage || info.usage != kBridgeUsage) continue;
        LoaderLink link;
        link.device_.reset(hid::open(info.path));
        if (!link.device_) continue;
        if (!hid::get_capabilities(link.device_.get(), link.caps_)) continue;
        if (link.caps_.output_report_length < 2 || link.caps_.output_report_length > kMaxReport ||
            link.caps_.input_report_length < 2 || link.caps_.input_report_length > kMaxReport)
            continue;
        hid::flush_input_queue(link.device_.get());
        return link;
    }
    return std::nullopt;
}

size_t LoaderLink::max_frame_payload() const {
    const size_t room = std::min<size_t>(caps_.output_report_length - 1, kMaxInputPayload);
    return room > protocol::kFrameOverhead ? room - protocol::kFrameOverhead : 0;
}

bool LoaderLink::send(const protocol::Frame& frame) {
    const std::vector<uint8_t> bytes = protocol::encode(frame);
    if (bytes.size() > caps_.output_report_length - 1) {
        error_ = LinkError::TooLong;
        return false;
    }
    std::vector<uint8_t> report(caps_.output_report_length, 0);
    report[0] = static_cast<uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), report.begin() + 1);
    const long n = hid::write_output_report(device_.get(), report.data(), report.size(),
                                            timing_.write_timeout_ms);
    if (n == static_cast<long>(report.size())) return true;
    // A refused write is the bridge going away; a slow one is the loader not
    // answering, which the caller's retry covers.
    error_ = platform::last_error() == platform::error::kTimeout ? LinkError::NoAnswer
                                                                 : LinkError::BridgeGone;
    return false;
}

std::optional<protocol::Frame> LoaderLink::receive_until(int64_t deadline_ms) {
    std::vector<uint8_t> report(caps_.input_report_length);
    while (true) {
        if (auto frame = parser_.next()) return frame;
        const int64_t left = deadline_ms - platform::monotonic_ms();
        if (left <= 0) return std::nullopt;
        std::fill(report.begin(), report.end(), 0);
        const long got = hid::read_input_report(device_.get(), report.data(), report.size(),
                                                static_cast<int>(left));
        if (got < 0) {
            error_ = LinkError::BridgeGone;
            return std::nullopt;
        }
        if (got == 0) continue;
        const size_t count = report[0];
        if (count == 0 || count > kMaxInputPayload) continue;  // no payload in this report
        const size_t n = std::min(count, static_cast<size_t>(got) - 1);
        parser_.feed(std::span(report.data() + 1, n));
    }
}

std::optional<protocol::Frame> LoaderLink::request(const protocol::Frame& frame, int tries,
                                                   const Accept& accept) {
    error_ = LinkError::None;
    for (int attempt = 0; attempt < tries; ++attempt) {
        // Whatever came before this send answers an earlier one.
        parser_.reset();
        if (!send(frame)) {
            if (error_ == LinkError::NoAnswer) continue;
            return std::nullopt;
        }
        const int64_t deadline = platform::monotonic_ms() + timing_.answer_timeout_ms;
        while (auto answer = receive_until(deadline)) {
            if (accept(*answer)) return answer;
        }
        if (error_ == LinkError::BridgeGone) return std::nullopt;
    }
    error_ = LinkError::NoAnswer;
    return std::nullopt;
}

}  // namespace dfu
