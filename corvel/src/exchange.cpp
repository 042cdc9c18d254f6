// One command exchange: write a command line, collect the reply.
#include "corvel/corvel.h"
#include "module_state.h"
#include "platform/system.h"

using namespace corvel::detail;

namespace {
constexpr uint32_t EV_RXCHAR = 0x0001;

// The port cannot be armed for received characters: the application takes
// the reader as gone.
int arm_failed(uint32_t error) {
    m_bConnectFlag = 0;
    ShowMessage(FormatMessageText("Error: %d. Set communications event mask fail.\r\nPlease "
                                  "restart the Tesvor Utility.exe",
                                  static_cast<int>(error)),
                kCorvelMessageOk | kCorvelMessageIconError);
    return 0;
}
// A line that stays quiet this long has nothing more of a reply to send:
// the gap that ends a reply with the wait flag on.
constexpr int kQuietGapMs = 210;

// Empties the receive side before a command goes out, so that nothing of an
// earlier reply (the rest of one cut at its cap, or a late answer) is taken
// as this command's reply. After a cut reply the line is first read until it
// pauses, within the same bound as a reply.
void clear_receive_side(platform::serial::SerialPort& port, LinkState& link) {
    if (link.reply_cut) {
        link.reply_cut = false;
        const int64_t start = platform::monotonic_ms();
        char sink[4096];
        while (platform::monotonic_ms() - start < static_cast<int64_t>(CCorvelApp::kMaxReplyMs)) {
            if (port.wait_readable(kQuietGapMs) != 1) break;
            if (port.read_available(sink, sizeof sink) <= 0) break;
        }
    }
    port.purge(true, false);
}
}  // namespace

namespace corvel::detail {

int write_on(PortHandle& handle, LinkState& link, const char* pData, int nLen, unsigned nTimeout) {
    if (handle.state == PortHandle::State::Invalid) return 6;
    if (handle.state == PortHandle::State::None || !pData || nLen <= 0) return 0;
    if (handle.usable()) clear_receive_side(*handle.port, link);
    // The write's own time-out starts once the receive side is clear.
    const int64_t start = platform::monotonic_ms();

    size_t remaining = static_cast<size_t>(nLen);
    const char* next = pData;
    for (;;) {
        // Each pass may take the rest of the caller's time and a little more,
        // so that a line that takes nothing is reported as a time-out.
        const int64_t elapsed = platform::monotonic_ms() - start;
        const uint32_t limit =
            elapsed >= nTimeout ? 1u : static_cast<uint32_t>(nTimeout - elapsed + 1);
        long written = handle.port->write_for(next, remaining, limit);
        if (written < 0) return 0;  // refused: the caller goes on to read
        remaining -= static_cast<size_t>(written);
        next += written;
        if (platform::monotonic_ms() - start > static_cast<int64_t>(nTimeout)) return -1;
        if (remaining == 0) return 0;
    }
}

int read_on(PortHandle& handle, LinkState& link, bool wait, std::string& strData, unsigned nTimeout,
            uint32_t& arm_error) {
    const int64_t start = platform::monotonic_ms();

    // Arm the port for the received-character event.
    if (handle.state == PortHandle::State::Invalid ||
        (handle.state == PortHandle::State::Port && !handle.usable())) {
        arm_error = platform::error::kInvalidHandle;
        return -1;
    }
    link.reply_state = kCorvelReplyNone;
    strData.clear();

    // Wait for the first character, measured from the call.
    const int64_t deadline = start + nTimeout;
    if (handle.state == PortHandle::State::None) {
        // A library that never opened a port has nothing to wait on.
        const int64_t now = platform::monotonic_ms();
        if (deadline > now) platform::sleep_ms(static_cast<uint32_t>(deadline - now));
        return 0;
    }
    platform::serial::SerialPort& port = *handle.port;
    const int64_t now = platform::monotonic_ms();
    const int wait_ms = deadline > now ? static_cast<int>(deadline - now) : 0;
    const int ready = port.wait_readable(wait_ms);
    if (ready < 0) {  // the device has gone
        arm_error = platform::last_error();
        return -1;
    }
    if (ready == 0) return 0;

    // Collect one byte per read until the line pauses.
    const int64_t first_byte = platform::monotonic_ms();
    for (;;) {
        if (strData.size() >= CCorvelApp::kMaxReplyBytes ||
            platform::monotonic_ms() - first_byte >=
                static_cast<int64_t>(CCorvelApp::kMaxReplyMs)) {
            link.reply_cut = true;
            link.reply_state = kCorvelReplyCut;
            break;
        }
        char byte = 0;
        long got = wait ? port.read(&byte, 1) : port.read_available(&byte, 1);
        if (got < 0) {
            // The device went away in the middle: what came is not the whole reply.
            link.reply_state = kCorvelReplyLost;
            break;
        }
        if (got != 1) {
            link.reply_state = kCorvelReplyEnded;
            break;
        }
        strData.push_back(byte);
    }
    return 1;
}

}  // namespace corvel::detail

int CCorvelApp::WriteCMD(int /*nType*/, const char* pData, int nLen, unsigned nTimeout) {
    return write_on(m_hComm(), g_link, pData, nLen, nTimeout);
}

int CCorvelApp::ReadCMD(int nType, std::string& strData, unsigned nTimeout) {
    uint32_t arm_error = 0;
    const int got =
        read_on(m_hComm(), g_link, m_bGetOverResultWait != 0, strData, nTimeout, arm_error);
    if (got < 0) return arm_failed(arm_error);
    m_osRead.Offset = 0;
    m_osRead.OffsetHigh = 0;
    m_dwEvtMask = 0;
    if (got == 0) return 0;
    m_dwEvtMask = EV_RXCHAR;
    SetCMDData(static_cast<unsigned>(nType), strData);
    return 1;
}
