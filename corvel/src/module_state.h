// State that all CCorvelApp instances share: the one port and the
// module-wide reply slots.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "corvel/corvel.h"

#include "platform/serial_port.h"

namespace corvel::detail {

// The module-wide port handle. `None` is the handle 0 of a library that never
// opened a port; `Invalid` follows a failed open; `Port` holds the port object,
// which Close() releases without resetting the handle, so later calls fail on
// it instead of reaching another device.
struct PortHandle {
    enum class State { None, Invalid, Port };
    State state = State::None;
    std::unique_ptr<platform::serial::SerialPort> port;

    bool usable() const { return state == State::Port && port && port->is_open(); }
};

PortHandle& m_hComm();

// Every candidate position of the last enumeration, past the 16 that the
// instance's index lists hold: the search tries them all.
struct Candidates {
    std::vector<int> match;  // bridge ports (all ports with the filter off)
    std::vector<int> other;
};
// GetSerialPort, also filling `candidates` when given.
unsigned enumerate_ports(CCorvelApp& app, int bFilter, CStringArray& ports, Candidates* candidates);

// Set when a reply was cut at its byte or time cap: the rest of it may still
// be arriving, and is drained before the next command goes out.
extern bool g_reply_cut;
// How the last ReadCMD's reply ended (CorvelReplyState).
extern int g_reply_state;

extern std::string g_strVersionData;
extern std::string g_strReaderIdData;

// Shows a message through the installed hook.
void ShowMessage(const std::string& text, unsigned style);

// Formats printf-style into a text of at most 255 bytes; a longer text is cut
// at a character boundary.
std::string FormatMessageText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvel::detail
