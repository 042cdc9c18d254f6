// A serial port as the reader's transport: the port opened with the tool's
// time-outs and the host's speed, the version and identifier queries of the
// connect, and the exchange that captures a reply from its first 0x02.
#include <algorithm>
#include <cerrno>
#include <charconv>

#include "link_core.h"
#include "platform/serial_port.h"
#include "platform/system.h"
#include "tmx/frame/transport.h"

namespace tmx {

namespace ps = platform::serial;

namespace {

constexpr uint32_t kPollStepMs = 2;
constexpr long kMaxSerialRead = 255;
constexpr uint32_t kFallbackBaud = 115200;

uint32_t baud_of(const std::string& text) {
    uint32_t baud = 0;
    const char* b = text.data();
    auto [end, ec] = std::from_chars(b, b + text.size(), baud);
    return ec == std::errc() && baud > 0 ? baud : kFallbackBaud;
}

class SerialTransport final : public Transport {
  public:
    SerialTransport(LinkCore& core, std::string port) : core_(core), name_(std::move(port)) {}
    ~SerialTransport() override { close(); }

    const std::string& name() const override { return name_; }
    bool is_bridge() const override { return false; }
    bool is_open() const override { return port_ && port_->is_open(); }

    bool open() override {
        LinkCore& c = core_;
        // One port at a time: what this transport had open goes first.
        close();
        port_ = ps::SerialPort::open(name_);
        if (!port_) {
            c.failure =
                ps::SerialPort::last_open_in_use() ? LinkFailure::InUse : LinkFailure::NoReader;
            DisconnectQub(&c.device);
            return false;
        }
        saved_timeouts_ = std::make_unique<ps::Timeouts>();
        if (!port_->get_timeouts(*saved_timeouts_)) saved_timeouts_.reset();
        ps::Timeouts t;
        t.read_total_constant = 1;
        port_->set_timeouts(t);
        const std::string speed = c.host.baud_text();
        c.serial_settings = speed + ",n,8,1";
        ps::LineSettings line;
        port_->get_settings(line);
        line.baud = baud_of(speed);
        line.byte_size = 8;
        line.parity = ps::Parity::None;
        line.stop_bits = ps::StopBits::One;
        if (!port_->set_settings(line)) {
            // The port does not take the line settings: nothing would be
            // understood on it. The status line says why.
            c.failure = LinkFailure::NoReader;
            c.host.status_shown(kNoConnect + std::string(": ") +
                                platform::error_text(platform::last_error()));
            close();
            return false;
        }
        port_->purge(false, true);
        port_->purge(true, false);

        if (!framed_exchange(frame(ins::kVersion), kVersionReplyLength) ||
            c.failure != LinkFailure::None) {
            c.host.status_shown(kNoConnect);
            return false;
        }
        std::string version = c.reply.data_text(0, kVersionTextLength);
        if (c.refuse_unprintable(version)) return false;
        c.connected = true;
        c.host.status_shown(kConnected);
        c.host.pump();
        c.version = parse_version(version);
        std::string one, two;
        if (framed_exchange(frame(ins::kIdentifier), kIdentifierReplyLength) &&
            c.failure == LinkFailure::None) {
            std::string id = c.reply.data_text(0, kIdentifierTextLength);
            if (c.refuse_unprintable(id)) {
                c.connected = false;
                return false;
            }
            c.identifier = id;
            one = c.identifier.substr(0, 8);
            two = c.identifier.substr(8, 8);
        }
        c.host.status_shown(serial_status(c.version.text, one, two));
        return true;
    }

    bool exchange(const Bytes& request, int expected) override {
        LinkCore& c = core_;
        if (!is_open()) {
            c.failure = LinkFailure::NoReader;
            return false;
        }
        c.failure = LinkFailure::None;
        c.host.request_shown(render_request(request));
        port_->purge(true, true);
        port_->write_for(request.data(), request.size(), c.write_timeout_ms);
        c.host.pump();
        c.reply.count = 0;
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
                        c.reply.count = 0;
                    }
                    if (!capturing) continue;
                    c.reply.bytes[static_cast<size_t>(c.reply.count)] = chunk[i];
                    c.reply.count = (c.reply.count + 1) % static_cast<int>(ReceiveBuffer::kSize);
                }
            }
            if (expected > 0 && c.reply.count >= expected) break;
            c.host.pause_ms(kPollStepMs);
            c.host.pump();
            if (platform::tick_ms() - start > c.read_timeout_ms) break;
            if (expected > 0 && c.reply.count >= expected) break;
        }
        if (!c.answers(request)) return false;
        c.host.reply_shown(render_reply(c.reply));
        c.classify(expected);
        return true;
    }

    void close() override {
        if (port_) {
            port_->purge(true, true);
            if (saved_timeouts_) port_->set_timeouts(*saved_timeouts_);
            port_->close();
            port_.reset();
        }
        saved_timeouts_.reset();
    }

  private:
    // The connect's queries show on the Command page like any exchange.
    bool framed_exchange(const Bytes& request, int expected) {
        core_.host.exchange_started(blank_reply());
        core_.host.pump();
        const bool ok = exchange(request, expected);
        core_.host.exchange_finished();
        return ok;
    }

    LinkCore& core_;
    const std::string name_;
    std::unique_ptr<ps::SerialPort> port_;
    std::unique_ptr<ps::Timeouts> saved_timeouts_;
};

}  // namespace

std::unique_ptr<Transport> make_serial_transport(LinkCore& core, const std::string& port) {
    return std::make_unique<SerialTransport>(core, port);
}

}  // namespace tmx
