#include "tmx/frame/link.h"

#include <algorithm>
#include <charconv>

#include "platform/serial_port.h"
#include "platform/system.h"

namespace tmx {

namespace ps = platform::serial;

namespace {
constexpr uint32_t kPollStepMs = 2;
constexpr uint32_t kUsbTurnaroundMs = 10;
constexpr uint32_t kConnectReplyWaitMs = 100;
constexpr uint32_t kUsbReadSliceMs = 20;
constexpr int kUsbUnsizedRead = 64;
constexpr long kMaxSerialRead = 255;

uint32_t baud_of(const std::string& settings) {
    uint32_t baud = 0;
    const char* b = settings.data();
    auto [end, ec] = std::from_chars(b, b + settings.size(), baud);
    return ec == std::errc() && baud > 0 ? baud : 115200;
}
}  // namespace

const char* failure_text(LinkFailure failure) {
    switch (failure) {
        case LinkFailure::None:
            return "no error";
        case LinkFailure::NoReader:
            return "no reader found";
        case LinkFailure::InUse:
            return kMsgReaderInUse;
        case LinkFailure::NoReply:
            return "the reader did not answer";
        case LinkFailure::WrongReply:
            return "the reply was not for this command";
        case LinkFailure::Refused:
            return "the reader answered with an error";
        case LinkFailure::Malformed:
            return kMsgMalformedData;
    }
    return "unknown error";
}

void LinkHost::pause_ms(uint32_t ms) {
    platform::sleep_ms(ms);
}

TmxLink::TmxLink(LinkHost& host) : host_(host) {
    device_.VendorId = kBridgeVendorId;
    device_.ProductId = kBridgeProductId;
    device_.ReadTimeout = kDefaultTimeoutMs;
    device_.WriteTimeout = kDefaultTimeoutMs;
}

TmxLink::~TmxLink() {
    disconnect();
}

void TmxLink::set_timeouts(uint32_t ms) {
    device_.ReadTimeout = ms;
    device_.WriteTimeout = ms;
}

bool TmxLink::serial_open() const {
    return port_ && port_->is_open();
}

bool TmxLink::uses_usb() const {
    return trim(host_.port_text()) == kUsbPortName;
}

bool TmxLink::connect() {
    if (!connected_) {
        version_ = VersionInfo{};
        identifier_.clear();
        host_.pump();
        if (!(uses_usb() ? connect_usb() : connect_serial())) return false;
    }
    apply_model();
    return true;
}

void TmxLink::apply_model() {
    host_.model_applied(model_enabling(version_));
}

bool TmxLink::usb_query(uint8_t instruction, int expected, std::string& data, size_t from,
                        size_t n) {
    const Bytes request = frame(instruction);
    int sent = 0;
    ClearQubBuffer(&device_);
    if (WriteData(&device_, request.data(), static_cast<int>(request.size()), &sent) != QUB_OK)
        return false;
    host_.pause_ms(kConnectReplyWaitMs);
    usb_read(expected);
    if (!answers(request)) return false;
    classify(expected);
    if (failure_ != LinkFailure::None) return false;
    data = reply_.data_text(from, n);
    return true;
}

bool TmxLink::answers(const Bytes& request) {
    if (reply_.count < 3) {
        failure_ = LinkFailure::NoReply;
        return false;
    }
    // A frame too short to carry an INS has nothing a reply could echo.
    if (reply_.bytes[0] != kStx || request.size() < 2 || reply_.bytes[1] != request[1]) {
        failure_ = LinkFailure::WrongReply;
        return false;
    }
    return true;
}

void TmxLink::classify(int expected) {
    if (reply_.sta() != kStaOk)
        failure_ = LinkFailure::Refused;
    else if (expected > 0 && reply_.count < expected)
        failure_ = LinkFailure::NoReply;
    else if (expected > 0 && reply_.count != expected)
        failure_ = LinkFailure::Malformed;
    else
        failure_ = LinkFailure::None;
}

bool TmxLink::connect_usb() {
    const uint32_t rc = ConnectQub(&device_, 1);
    if (rc == QUB_OK) connected_ = true;
    if (!connected_) {
        failure_ = rc == QUB_ERROR_IN_USE ? LinkFailure::InUse : LinkFailure::NoReader;
        host_.status_shown(kNoConnect);
        return false;
    }
    host_.status_shown(kConnected);
    host_.pump();
    std::string text;
    if (!usb_query(ins::kVersion, kVersionReplyLength, text, 0, kVersionTextLength)) {
        host_.status_shown(kNoConnect);
        return false;
    }
    version_ = parse_version(text);
    std::string id;
    if (usb_query(ins::kIdentifier, kIdentifierReplyLength, id, 0, kIdentifierTextLength))
        identifier_ = id;
    host_.status_shown(usb_status(
        version_.text, identifier_.size() >= 16 ? identifier_.substr(8) : std::string()));
    return true;
}

bool TmxLink::connect_serial() {
    port_ = ps::SerialPort::open(trim(host_.port_text()));
    if (!port_) {
        failure_ = LinkFailure::NoReader;
        disconnect();
        return false;
    }
    saved_timeouts_ = std::make_unique<ps::Timeouts>();
    if (!port_->get_timeouts(*saved_timeouts_)) saved_timeouts_.reset();
    ps::Timeouts t;
    t.read_total_constant = 1;
    port_->set_timeouts(t);
    serial_settings_ = host_.baud_text() + ",n,8,1";
    ps::LineSettings line;
    port_->get_settings(line);
    line.baud = baud_of(serial_settings_);
    line.byte_size = 8;
    line.parity = ps::Parity::None;
    line.stop_bits = ps::StopBits::One;
    port_->set_settings(line);
    port_->purge(false, true);
    port_->purge(true, false);

    if (!framed_serial_exchange(frame(ins::kVersion), kVersionReplyLength) ||
        failure_ != LinkFailure::None) {
        host_.status_shown(kNoConnect);
        return false;
    }
    connected_ = true;
    host_.status_shown(kConnected);
    host_.pump();
    version_ = parse_version(reply_.data_text(0, kVersionTextLength));
    std::string one, two;
    const bool id_ok = framed_serial_exchange(frame(ins::kIdentifier), kIdentifierReplyLength) &&
                       failure_ == LinkFailure::None;
    if (id_ok) {
        identifier_ = reply_.data_text(0, kIdentifierTextLength);
        one = identifier_.substr(0, 8);
        two = identifier_.substr(8, 8);
    }
    host_.status_shown(serial_status(version_.text, one, two));
    return true;
}

void TmxLink::disconnect() {
    DisconnectQub(&device_);
    if (port_) {
        port_->purge(true, true);
        if (saved_timeouts_) port_->set_timeouts(*saved_timeouts_);
        port_->close();
        port_.reset();
    }
    saved_timeouts_.reset();
}

bool TmxLink::exchange(const Bytes& request, int expected) {
    // A window that takes clicks while it waits must not start a second
    // exchange over the first one's reply.
    if (in_exchange_) return false;
    in_exchange_ = true;
    host_.exchange_started(blank_reply());
    host_.pump();
    const bool ok =
        uses_usb() ? usb_exchange(request, expected) : serial_exchange(request, expected);
    host_.exchange_finished();
    in_exchange_ = false;
    return ok;
}

bool TmxLink::framed_serial_exchange(const Bytes& request, int expected) {
    host_.exchange_started(blank_reply());
    host_.pump();
    const bool ok = serial_exchange(request, expected);
    host_.exchange_finished();
    return ok;
}

bool TmxLink::serial_exchange(const Bytes& request, int expected) {
    if (!serial_open()) {
        failure_ = LinkFailure::NoReader;
        return false;
    }
    failure_ = LinkFailure::None;
    host_.request_shown(render_request(request));
    port_->purge(true, true);
    port_->write_for(request.data(), request.size(), device_.WriteTimeout);
    host_.pump();
    reply_.count = 0;
    bool capturing = false;
    const uint32_t start = platform::tick_ms();
    uint8_t chunk[kMaxSerialRead];
    for (;;) {
        const long waiting = port_->bytes_waiting();
        if (waiting > 0) {
            // More than one chunk waiting is read a chunk at a time.
            const long n = port_->read_available(
                chunk, static_cast<size_t>(std::min(waiting, kMaxSerialRead)));
            for (long i = 0; i < n; ++i) {
                if (!capturing && chunk[i] == kStx) {
                    capturing = true;
                    reply_.count = 0;
                }
                if (!capturing) continue;
                reply_.bytes[static_cast<size_t>(reply_.count)] = chunk[i];
                reply_.count = (reply_.count + 1) % static_cast<int>(ReceiveBuffer::kSize);
            }
        }
        if (expected > 0 && reply_.count >= expected) break;
        host_.pause_ms(kPollStepMs);
        host_.pump();
        if (platform::tick_ms() - start > device_.ReadTimeout) break;
        if (expected > 0 && reply_.count >= expected) break;
    }
    if (!answers(request)) return false;
    host_.reply_shown(render_reply(reply_));
    classify(expected);
    return true;
}

// ReadData of up to `count` bytes within ReadTimeout, in slices so that the
// window is pumped while the reply is on its way.
void TmxLink::usb_read(int count) {
    const uint32_t limit = device_.ReadTimeout;
    const uint32_t start = platform::tick_ms();
    int total = 0;
    Bytes staging(static_cast<size_t>(count));
    for (;;) {
        const uint32_t elapsed = platform::tick_ms() - start;
        if (elapsed >= limit) break;
        device_.ReadTimeout = std::min(limit - elapsed, kUsbReadSliceMs);
        int got = 0;
        const uint32_t rc = ReadData(&device_, staging.data() + total, count - total, &got);
        total += std::max(got, 0);
        if (total >= count || (rc != QUB_OK && rc != QUB_ERROR_READ_TIMEOUT)) break;
        host_.pump();
    }
    device_.ReadTimeout = limit;
    std::copy_n(staging.begin(), std::min<size_t>(static_cast<size_t>(total), ReceiveBuffer::kSize),
                reply_.bytes.begin());
    reply_.count = total;
}

bool TmxLink::usb_exchange(const Bytes& request, int expected) {
    if (!connected_) connect();
    if (!connected_) return false;
    failure_ = LinkFailure::None;
    host_.request_shown(render_request(request));
    request_ = request;
    const int n = static_cast<int>(request_.size());
    int sent = 0;
    ClearQubBuffer(&device_);
    if (WriteData(&device_, request_.data(), n, &sent) != QUB_OK) {
        DisconnectQub(&device_);
        connected_ = false;
        if (!connect()) return false;
        ClearQubBuffer(&device_);
        if (WriteData(&device_, request_.data(), n, &sent) != QUB_OK) return false;
    }
    host_.pump();
    host_.pause_ms(kUsbTurnaroundMs);
    host_.pump();
    usb_read(expected > 0 ? expected : kUsbUnsizedRead);
    set_timeouts(default_timeout_);
    if (!answers(request_)) {
        if (failure_ == LinkFailure::NoReply || reply_.bytes[0] != kStx) reply_.count = 0;
        return false;
    }
    host_.reply_shown(render_reply(reply_));
    classify(expected);
    return reply_.bytes[2] != kStaFailed;
}

}  // namespace tmx
