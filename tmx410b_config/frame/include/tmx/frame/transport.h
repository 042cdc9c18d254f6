// One way to the reader, chosen once at connect: the HID bridge through
// Qublink ("USB") or a serial port. The link holds one and runs connect,
// every exchange and disconnect through it; nothing above it asks which
// kind it is.
//
// A transport works on the link's shared state (LinkCore): the host, the
// time-outs, the receive buffer, the connected flag, what the reader said
// it is, and why the last step failed.
#pragma once

#include <memory>
#include <string>

#include "tmx/frame/frame.h"

namespace tmx {

struct LinkCore;

class Transport {
  public:
    virtual ~Transport() = default;

    // What it is connected to: "USB", or the serial port's name.
    virtual const std::string& name() const = 0;
    virtual bool is_bridge() const = 0;
    // The way is open (the bridge's session, the serial port).
    virtual bool is_open() const = 0;

    // Opens the way and reads the reader's version and identifier into the
    // core, showing the status texts of the connect. False with the core's
    // failure set.
    virtual bool open() = 0;
    // One frame out and its reply into the core's receive buffer; `expected`
    // bytes, 0 for none in particular. True when a reply frame to this
    // request arrived; the core's failure says whether it is the good one.
    virtual bool exchange(const Bytes& request, int expected) = 0;
    // Closes whatever is open.
    virtual void close() = 0;
    // The reader restarts (reboot): a bridge's handle goes with it.
    virtual void reader_restarted() {}
};

// The HID bridge through Qublink; `reconnect` is the link's Connect, which
// the bridge runs when it finds itself closed or its write fails.
std::unique_ptr<Transport> make_bridge_transport(LinkCore& core);
// The serial port of that name, at the host's speed.
std::unique_ptr<Transport> make_serial_transport(LinkCore& core, const std::string& port);

}  // namespace tmx
