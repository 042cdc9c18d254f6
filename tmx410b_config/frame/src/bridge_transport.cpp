// The HID bridge as the reader's transport: Qublink's session, the version
// and identifier queries of the connect, and the exchange with its one
// reconnect when a write fails.
#include <algorithm>

#include "dfu/dfu.h"
#include "link_core.h"
#include "platform/system.h"
#include "tmx/frame/transport.h"

namespace tmx {

namespace {

constexpr uint32_t kUsbTurnaroundMs = 10;
constexpr uint32_t kConnectReplyWaitMs = 100;
constexpr uint32_t kUsbReadSliceMs = 20;
constexpr int kUsbUnsizedRead = 64;

class BridgeTransport final : public Transport {
  public:
    explicit BridgeTransport(LinkCore& core) : core_(core) {}
    ~BridgeTransport() override { close(); }

    const std::string& name() const override { return name_; }
    bool is_bridge() const override { return true; }
    bool is_open() const override { return core_.device.Handle != 0; }

    bool open() override {
        LinkCore& c = core_;
        const uint32_t rc = ConnectQub(&c.device, 1);
        if (rc == QUB_OK) c.connected = true;
        if (!c.connected) {
            c.failure = rc == QUB_ERROR_IN_USE ? LinkFailure::InUse : LinkFailure::NoReader;
            c.host.status_shown(kNoConnect);
            return false;
        }
        c.host.status_shown(kConnected);
        c.host.pump();
        std::string text;
        if (!query(ins::kVersion, kVersionReplyLength, text, kVersionTextLength)) {
            // A reader left in its loader by an interrupted upgrade answers
            // only its loader's frames.
            if (c.failure == LinkFailure::NoReply &&
                DFU_Loader_Present(c.device.VendorId, c.device.ProductId) == 1)
                c.failure = LinkFailure::InLoader;
            c.host.status_shown(kNoConnect);
            return false;
        }
        if (c.refuse_unprintable(text)) return false;
        c.version = parse_version(text);
        std::string id;
        if (query(ins::kIdentifier, kIdentifierReplyLength, id, kIdentifierTextLength)) {
            if (c.refuse_unprintable(id)) return false;
            c.identifier = id;
        }
        c.host.status_shown(usb_status(
            c.version.text, c.identifier.size() >= 16 ? c.identifier.substr(8) : std::string()));
        return true;
    }

    bool exchange(const Bytes& request, int expected) override {
        LinkCore& c = core_;
        if (!c.connected) c.reconnect();
        if (!c.connected) return false;
        c.failure = LinkFailure::None;
        c.host.request_shown(render_request(request));
        request_ = request;
        const int n = static_cast<int>(request_.size());
        int sent = 0;
        ClearQubBuffer(&c.device);
        if (WriteData(&c.device, request_.data(), n, &sent) != QUB_OK) {
            DisconnectQub(&c.device);
            c.connected = false;
            if (!c.reconnect()) return false;
            ClearQubBuffer(&c.device);
            if (WriteData(&c.device, request_.data(), n, &sent) != QUB_OK) {
                c.failure = LinkFailure::NoReader;
                return false;
            }
        }
        c.host.pump();
        c.host.pause_ms(kUsbTurnaroundMs);
        c.host.pump();
        read(expected > 0 ? expected : kUsbUnsizedRead);
        c.set_timeouts(c.default_timeout_ms, c.default_timeout_ms);
        if (!c.answers(request_)) {
            if (c.failure == LinkFailure::NoReply || c.reply.bytes[0] != kStx) c.reply.count = 0;
            return false;
        }
        c.host.reply_shown(render_reply(c.reply));
        c.classify(expected);
        return c.reply.bytes[2] != kStaFailed;
    }

    void close() override { DisconnectQub(&core_.device); }
    void reader_restarted() override { DisconnectQub(&core_.device); }

  private:
    // The connect's queries: write, a fixed wait, then the reply.
    bool query(uint8_t instruction, int expected, std::string& data, size_t n) {
        LinkCore& c = core_;
        const Bytes request = frame(instruction);
        int sent = 0;
        ClearQubBuffer(&c.device);
        if (WriteData(&c.device, request.data(), static_cast<int>(request.size()), &sent) !=
            QUB_OK) {
            c.failure = LinkFailure::NoReply;
            return false;
        }
        c.host.pause_ms(kConnectReplyWaitMs);
        read(expected);
        if (!c.answers(request)) return false;
        c.classify(expected);
        if (c.failure != LinkFailure::None) return false;
        data = c.reply.data_text(0, n);
        return true;
    }

    // ReadData of up to `count` bytes within the read time-out, in slices
    // so that the window is pumped while the reply is on its way.
    void read(int count) {
        LinkCore& c = core_;
        const uint32_t limit = c.device.ReadTimeout;
        const uint32_t start = platform::tick_ms();
        int total = 0;
        Bytes staging(static_cast<size_t>(count));
        for (;;) {
            const uint32_t elapsed = platform::tick_ms() - start;
            if (elapsed >= limit) break;
            c.device.ReadTimeout = std::min(limit - elapsed, kUsbReadSliceMs);
            int got = 0;
            const uint32_t rc = ReadData(&c.device, staging.data() + total, count - total, &got);
            total += std::max(got, 0);
            if (total >= count || (rc != QUB_OK && rc != QUB_ERROR_READ_TIMEOUT)) break;
            c.host.pump();
        }
        c.device.ReadTimeout = limit;
        std::copy_n(staging.begin(),
                    std::min<size_t>(static_cast<size_t>(total), ReceiveBuffer::kSize),
                    c.reply.bytes.begin());
        c.reply.count = total;
    }

    LinkCore& core_;
    const std::string name_ = kUsbPortName;
    Bytes request_;  // the form's copy of the frame for the bridge
};

}  // namespace

std::unique_ptr<Transport> make_bridge_transport(LinkCore& core) {
    return std::make_unique<BridgeTransport>(core);
}

}  // namespace tmx
