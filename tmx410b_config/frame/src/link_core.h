// What the link and its transports share: the host, the bridge's record,
// the time-outs, the receive buffer and what the last connect or exchange
// found. Internal to the link.
#pragma once

#include <functional>
#include <string>

#include "tmx/frame/link.h"

namespace tmx {

struct LinkCore {
    explicit LinkCore(LinkHost& h) : host(h) {}

    LinkHost& host;
    // Qublink's record of the bridge; its time-outs are the bridge's copy of
    // the link's.
    QubDevice device{};
    uint32_t read_timeout_ms = kDefaultTimeoutMs;  // the reply time-out of either transport
    uint32_t write_timeout_ms = kDefaultTimeoutMs;
    uint32_t default_timeout_ms =
        kDefaultTimeoutMs;  // what the bridge restores after each exchange
    ReceiveBuffer reply;
    bool connected = false;
    LinkFailure failure = LinkFailure::None;
    VersionInfo version;
    std::string identifier;
    std::string serial_settings = "115200,n,8,1";
    // The link's Connect without choosing the transport again.
    std::function<bool()> reconnect;

    void set_timeouts(uint32_t read_ms, uint32_t write_ms) {
        read_timeout_ms = read_ms;
        write_timeout_ms = write_ms;
        device.ReadTimeout = read_ms;
        device.WriteTimeout = write_ms;
    }
    // STX and the request's INS in the reply; records why not.
    bool answers(const Bytes& request);
    // Against the caller's expected length and STA 0x00.
    void classify(int expected);
    // The version and identifier are shown as text in the status line: a
    // reply with a byte outside printable ASCII is malformed, never shown.
    // Records Malformed and shows "no connect" when it is.
    // Trailing NULs of the fixed-width field are padding and become spaces.
    bool refuse_unprintable(std::string& text);
};

}  // namespace tmx
