#include "tmx/frame/link.h"

#include "link_core.h"
#include "platform/system.h"
#include "tmx/frame/model.h"
#include "tmx/frame/transport.h"

namespace tmx {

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
        case LinkFailure::InLoader:
            return kMsgReaderInLoader;
    }
    return "unknown error";
}

void LinkHost::pause_ms(uint32_t ms) {
    platform::sleep_ms(ms);
}

bool LinkCore::answers(const Bytes& request) {
    if (reply.count < 3) {
        failure = LinkFailure::NoReply;
        return false;
    }
    // A frame too short to carry an INS has nothing a reply could echo.
    if (reply.bytes[0] != kStx || request.size() < 2 || reply.bytes[1] != request[1]) {
        failure = LinkFailure::WrongReply;
        return false;
    }
    return true;
}

void LinkCore::classify(int expected) {
    if (reply.sta() != kStaOk)
        failure = LinkFailure::Refused;
    else if (expected > 0 && reply.count < expected)
        failure = LinkFailure::NoReply;
    else if (expected > 0 && reply.count != expected)
        failure = LinkFailure::Malformed;
    else
        failure = LinkFailure::None;
}

bool LinkCore::refuse_unprintable(std::string& text) {
    for (auto it = text.rbegin(); it != text.rend() && *it == '\0'; ++it) *it = ' ';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E) {
            failure = LinkFailure::Malformed;
            host.status_shown(kNoConnect);
            return true;
        }
    }
    return false;
}

TmxLink::TmxLink(LinkHost& host) : host_(host), core_(std::make_unique<LinkCore>(host)) {
    core_->device.VendorId = kBridgeVendorId;
    core_->device.ProductId = kBridgeProductId;
    core_->set_timeouts(kDefaultTimeoutMs, kDefaultTimeoutMs);
    core_->reconnect = [this] { return open_chosen(); };
}

TmxLink::~TmxLink() {
    disconnect();
}

bool TmxLink::connected() const {
    return core_->connected;
}
void TmxLink::clear_connected() {
    core_->connected = false;
}
const ReceiveBuffer& TmxLink::reply() const {
    return core_->reply;
}
LinkFailure TmxLink::failure() const {
    return core_->failure;
}
void TmxLink::note_failure(LinkFailure failure) {
    core_->failure = failure;
}
QubDevice& TmxLink::device() {
    return core_->device;
}
void TmxLink::set_timeouts(uint32_t ms) {
    core_->set_timeouts(ms, ms);
}
void TmxLink::set_default_timeouts(uint32_t ms) {
    core_->default_timeout_ms = ms;
    set_timeouts(ms);
}
const VersionInfo& TmxLink::version() const {
    return core_->version;
}
const std::string& TmxLink::identifier() const {
    return core_->identifier;
}
const std::string& TmxLink::serial_settings() const {
    return core_->serial_settings;
}

bool TmxLink::serial_open() const {
    return transport_ && !transport_->is_bridge() && transport_->is_open();
}

bool TmxLink::uses_usb() const {
    if (transport_) return transport_->is_bridge();
    return trim(host_.port_text()) == kUsbPortName;
}

Transport& TmxLink::choose_transport() {
    const std::string port = trim(host_.port_text());
    if (!transport_ || transport_->name() != port) {
        // One transport at a time: the one it replaces closes first.
        if (transport_) transport_->close();
        transport_.reset();
        transport_ = port == kUsbPortName ? make_bridge_transport(*core_)
                                          : make_serial_transport(*core_, port);
    }
    return *transport_;
}

bool TmxLink::connect() {
    if (!core_->connected) choose_transport();
    return open_chosen();
}

bool TmxLink::open_chosen() {
    if (!core_->connected) {
        core_->version = VersionInfo{};
        core_->identifier.clear();
        host_.pump();
        if (!transport_->open()) return false;
    }
    apply_model();
    return true;
}

void TmxLink::apply_model() {
    host_.model_applied(model_enabling(core_->version));
}

void TmxLink::disconnect() {
    DisconnectQub(&core_->device);
    if (transport_) transport_->close();
}

void TmxLink::reader_restarted() {
    if (transport_) transport_->reader_restarted();
}

bool TmxLink::exchange(const Bytes& request, int expected) {
    if (in_exchange_) return false;
    in_exchange_ = true;
    host_.exchange_started(blank_reply());
    host_.pump();
    // An exchange before any connect goes the way the selector names: the
    // bridge connects first, a serial port that is not open fails.
    if (!transport_) choose_transport();
    const bool ok = transport_->exchange(request, expected);
    host_.exchange_finished();
    in_exchange_ = false;
    return ok;
}

}  // namespace tmx
