// State that all CCorvelApp instances share: the one port and the
// module-wide reply slots.
#pragma once

#include <functional>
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

// How the replies on one port ended. `reply_cut` is set when a reply was cut
// at its byte or time cap: the rest of it may still be arriving, and is
// drained before the next command goes out.
struct LinkState {
    bool reply_cut = false;
    int reply_state = kCorvelReplyNone;  // of the last read (CorvelReplyState)
};
// The module-wide port's.
extern LinkState g_link;

// The exchange and the opening, on a given port: the module-wide one of
// CCorvelApp, or the own port of a CorvelPort.
int write_on(PortHandle& handle, LinkState& link, const char* pData, int nLen, unsigned nTimeout);
// 1 a reply arrived, 0 none in time, -1 the port cannot be armed (the
// system's error in `arm_error`).
int read_on(PortHandle& handle, LinkState& link, bool wait, std::string& strData, unsigned nTimeout,
            uint32_t& arm_error);
// Opens `path` with the reader's line settings; a failure passes its message
// to `report` (none for the queue sizes). Non-zero on success.
int open_on(PortHandle& handle, LinkState& link, const std::string& path,
            const std::function<void(const std::string&)>& report);

extern std::string g_strVersionData;
extern std::string g_strReaderIdData;

// Shows a message through the installed hook.
void ShowMessage(const std::string& text, unsigned style);

// Formats printf-style into a text of at most 255 bytes; a longer text is cut
// at a character boundary.
std::string FormatMessageText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvel::detail
