// The link to the reader: connecting over the HID bridge (Qublink) or a
// serial port, reading the version and identifier, and the exchange of one
// command frame for one reply frame over either transport (Transport,
// tmx/frame/transport.h).
//
// Everything runs on the caller's thread. Where the link waits it calls the
// host's pump() and pause_ms(), so a window can keep painting and taking
// input meanwhile; the host also shows what the link reports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "qublink/qublink.h"
#include "tmx/frame/frame.h"
#include "tmx/frame/model.h"
#include "tmx/frame/render.h"
#include "uhf/bridge_ids.h"

namespace tmx {

// The bridge's USB identifiers (set at configure time).
constexpr uint32_t kBridgeVendorId = uhf::kBridgeVendorId;
constexpr uint32_t kBridgeProductId = uhf::kBridgeProductId;
constexpr uint32_t kDefaultTimeoutMs = 800;
constexpr const char* kUsbPortName = "USB";
constexpr const char* kDefaultBaud = "115200";

// The window (or a command-line face) around the link.
class LinkHost {
  public:
    virtual ~LinkHost() = default;
    // The port selector's text ("USB" or a serial port name) and the speed
    // selector's text; read at every connect and exchange.
    virtual std::string port_text() const = 0;
    virtual std::string baud_text() const { return kDefaultBaud; }
    // Let the window repaint and take input.
    virtual void pump() {}
    // A pause during which the window stays alive.
    virtual void pause_ms(uint32_t ms);
    // Hourglass on, message panel cleared, reply fields blanked.
    virtual void exchange_started(const ReplyText& blank) { (void)blank; }
    virtual void request_shown(const RequestText& request) { (void)request; }
    virtual void reply_shown(const ReplyText& reply) { (void)reply; }
    // Cursor back to normal.
    virtual void exchange_finished() {}
    virtual void status_shown(const std::string& text) { (void)text; }
    // The parts of the window that fit the model, after every connect.
    virtual void model_applied(const ModelEnabling& enabling) { (void)enabling; }
};

// Why the last connect or exchange gave nothing the caller can use.
enum class LinkFailure {
    None,
    NoReader,    // no bridge with the reader's identifiers, or the port does not open
    InUse,       // the bridge or the serial port is open in another program
    NoReply,     // nothing came in time, or less than the reply needs
    WrongReply,  // not a reply to this request: no STX, or another INS
    Refused,     // STA is not 0x00: the reader answered with an error
    Malformed,   // a reply of another length, or data that is not what the command returns
    InLoader,    // the application is silent and its loader answers (an upgrade left unfinished)
};
inline constexpr const char* kMsgReaderInUse = "the reader is in use by another program";
inline constexpr const char* kMsgMalformedData = "the reader sent malformed data";
inline constexpr const char* kMsgReaderInLoader =
    "the reader is in its loader; run firmware FILE to finish the upgrade";
// A short English text of a failure, for a command line or a log.
const char* failure_text(LinkFailure failure);

struct LinkCore;
class Transport;

// The one owner of the exchanges with the reader in a program: pages and
// commands ask it (busy()) rather than guard against re-entry themselves.
class TmxLink {
  public:
    explicit TmxLink(LinkHost& host);
    ~TmxLink();
    TmxLink(const TmxLink&) = delete;
    TmxLink& operator=(const TmxLink&) = delete;

    // Opens the chosen link (unless one is open), reads version and
    // identifier and applies the model. False when the link could not be
    // opened or the version did not come. The transport is chosen here from
    // the port selector's text: the bridge for "USB", else that serial port.
    bool connect();
    // Closes whatever is open; the connected flag is the caller's.
    void disconnect();
    bool connected() const;
    void clear_connected();

    // Sends one frame and waits for its reply (`expected` bytes, 0: none in
    // particular). True when a reply frame arrived; STA and the count are the
    // caller's to check in reply(). An exchange asked for while one runs (a
    // window takes clicks while it waits) is refused at once.
    bool exchange(const Bytes& frame, int expected);
    const ReceiveBuffer& reply() const;
    // An exchange is running.
    bool busy() const { return in_exchange_; }

    // Why the last connect or exchange failed, or why its reply is not the
    // good one of `expected` bytes with STA 0x00; None when it is.
    LinkFailure failure() const;
    // A caller that finds the reply's data wrong says so here.
    void note_failure(LinkFailure failure);

    // The record passed to every Qublink call.
    QubDevice& device();
    // The reply and write time-outs of the next exchanges, either transport.
    void set_timeouts(uint32_t ms);
    // The time-outs the HID transport restores after every exchange (800 in
    // the window; a command line may choose another).
    void set_default_timeouts(uint32_t ms);
    // The reader restarts (reboot): the bridge's handle goes with it.
    void reader_restarted();

    LinkHost& host() { return host_; }
    const VersionInfo& version() const;
    const std::string& identifier() const;
    const std::string& serial_settings() const;
    bool serial_open() const;
    bool uses_usb() const;
    // The transport chosen at the last connect; null before the first.
    const Transport* transport() const { return transport_.get(); }

  private:
    // The transport for the port selector's text, kept while it names the same.
    Transport& choose_transport();
    // Connect on the chosen transport.
    bool open_chosen();
    void apply_model();

    LinkHost& host_;
    std::unique_ptr<LinkCore> core_;
    std::unique_ptr<Transport> transport_;
    bool in_exchange_ = false;
};

}  // namespace tmx
