// The link to the reader: connecting over the HID bridge (Qublink) or a
// serial port, reading the version and identifier, and the exchange of one
// command frame for one reply frame over either transport.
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

namespace platform::serial {
class SerialPort;
struct Timeouts;
}  // namespace platform::serial

namespace tmx {

// The bridge's USB identifiers.
constexpr uint32_t kBridgeVendorId = 0x2A1B;
constexpr uint32_t kBridgeProductId = 0x0410;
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
    InUse,       // the bridge is open in another program
    NoReply,     // nothing came in time, or less than the reply needs
    WrongReply,  // not a reply to this request: no STX, or another INS
    Refused,     // STA is not 0x00: the reader answered with an error
    Malformed,   // a reply of another length, or data that is not what the command returns
};
inline constexpr const char* kMsgReaderInUse = "the reader is in use by another program";
inline constexpr const char* kMsgMalformedData = "the reader sent malformed data";
// A short English text of a failure, for a command line or a log.
const char* failure_text(LinkFailure failure);

class TmxLink {
  public:
    explicit TmxLink(LinkHost& host);
    ~TmxLink();
    TmxLink(const TmxLink&) = delete;
    TmxLink& operator=(const TmxLink&) = delete;

    // Opens the chosen link (unless one is open), reads version and
    // identifier and applies the model. False when the link could not be
    // opened or the version did not come.
    bool connect();
    // Closes whatever is open; the connected flag is the caller's.
    void disconnect();
    bool connected() const { return connected_; }
    void clear_connected() { connected_ = false; }

    // Sends one frame and waits for its reply (`expected` bytes, 0: none in
    // particular). True when a reply frame arrived; STA and the count are the
    // caller's to check in reply().
    bool exchange(const Bytes& frame, int expected);
    const ReceiveBuffer& reply() const { return reply_; }

    // Why the last connect or exchange failed, or why its reply is not the
    // good one of `expected` bytes with STA 0x00; None when it is.
    LinkFailure failure() const { return failure_; }
    // A caller that finds the reply's data wrong says so here.
    void note_failure(LinkFailure failure) { failure_ = failure; }

    // The record passed to every Qublink call; its ReadTimeout is also the
    // serial reply time-out.
    QubDevice& device() { return device_; }
    void set_timeouts(uint32_t ms);
    // The time-outs the HID transport restores after every exchange (800 in
    // the window; a command line may choose another).
    void set_default_timeouts(uint32_t ms) {
        default_timeout_ = ms;
        set_timeouts(ms);
    }

    LinkHost& host() { return host_; }
    const VersionInfo& version() const { return version_; }
    const std::string& identifier() const { return identifier_; }
    const std::string& serial_settings() const { return serial_settings_; }
    bool serial_open() const;
    bool uses_usb() const;

  private:
    bool connect_usb();
    bool connect_serial();
    bool usb_query(uint8_t instruction, int expected, std::string& data, size_t from, size_t n);
    // STX, the request's INS and STA of the reply; records why not.
    bool answers(const Bytes& request);
    void classify(int expected);
    bool serial_exchange(const Bytes& frame, int expected);
    bool framed_serial_exchange(const Bytes& frame, int expected);
    bool usb_exchange(const Bytes& frame, int expected);
    void usb_read(int count);
    void apply_model();

    LinkHost& host_;
    QubDevice device_{};
    std::unique_ptr<platform::serial::SerialPort> port_;
    std::unique_ptr<platform::serial::Timeouts> saved_timeouts_;
    ReceiveBuffer reply_;
    Bytes request_;
    uint32_t default_timeout_ = kDefaultTimeoutMs;
    bool connected_ = false;
    bool in_exchange_ = false;
    LinkFailure failure_ = LinkFailure::None;
    VersionInfo version_;
    std::string identifier_;
    std::string serial_settings_ = "115200,n,8,1";
};

}  // namespace tmx
