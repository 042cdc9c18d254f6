// Opening a port with the reader's line settings, and closing it.
#include "corvel/corvel.h"
#include "module_state.h"
#include "platform/system.h"

using namespace corvel::detail;
namespace serial = platform::serial;

namespace {
constexpr uint32_t kQueueBytes = 512;
}

namespace corvel::detail {

int open_on(PortHandle& handle, LinkState& link, const std::string& strPath,
            const std::function<void(const std::string&)>& report) {
    // Opening again without Close replaces the handle; the earlier port is
    // released rather than left held by this process.
    handle.port.reset();
    handle.port = serial::SerialPort::open(strPath);
    if (!handle.port) {
        handle.state = PortHandle::State::Invalid;
        const uint32_t error = platform::last_error();
        const std::string system_text = platform::error_text(error);
        std::string text;
        if (error == platform::error::kFileNotFound && !system_text.empty()) {
            text = FormatMessageText("Error: %d - %s The %s doesn't exist. Please change the port.",
                                     static_cast<int>(error), system_text.c_str(), strPath.c_str());
        } else if (error == platform::error::kAccessDenied && !system_text.empty()) {
            text = FormatMessageText(
                "Error: %d - %s The %s has already existing. Don't connect again.",
                static_cast<int>(error), system_text.c_str(), strPath.c_str());
        } else if (const int system_number = platform::system_error_number(error);
                   system_number != 0 && !system_text.empty()) {
            // An error without a conventional number shows the system's own
            // number and text, not the made-up code behind it.
            text =
                FormatMessageText("Error: %d - %s Failed to get the handle to the serial port: %s",
                                  system_number, system_text.c_str(), strPath.c_str());
        } else {
            text = FormatMessageText("Error: %d Failed to get the handle to the serial port: %s",
                                     static_cast<int>(error), strPath.c_str());
        }
        report(text);
        return 0;
    }
    handle.state = PortHandle::State::Port;
    serial::SerialPort& port = *handle.port;

    if (!port.set_queue_sizes(kQueueBytes, kQueueBytes)) return 0;

    serial::LineSettings settings;
    if (!port.get_settings(settings)) {
        report(FormatMessageText("Error: %d. Failed to get the COM state to the serial port: %s",
                                 static_cast<int>(platform::last_error()), strPath.c_str()));
        return 0;
    }
    // Only speed and framing change; flow control and the rest stay as read.
    settings.baud = CCorvelApp::kLineBaud;
    settings.byte_size = 8;
    settings.parity = serial::Parity::None;
    settings.stop_bits = serial::StopBits::One;
    const bool set = port.set_settings(settings);
    const uint32_t set_error = platform::last_error();
    port.purge(true, true);
    link.reply_cut = false;  // nothing of a reply on the earlier port can follow
    if (!set) {
        // The system's own reason where it gave one, as for a failed open.
        const std::string system_text = platform::error_text(set_error);
        report(system_text.empty()
                   ? FormatMessageText(
                         "Error: %d. Failed to build the DCB structure to the serial port:%s",
                         static_cast<int>(set_error), strPath.c_str())
                   : FormatMessageText(
                         "Error: %d - %s Failed to build the DCB structure to the serial port:%s",
                         static_cast<int>(set_error), system_text.c_str(), strPath.c_str()));
        return 0;
    }

    serial::Timeouts timeouts;
    timeouts.read_interval = 20;
    timeouts.read_total_multiplier = 10;
    timeouts.read_total_constant = 200;
    timeouts.write_total_multiplier = 20;
    timeouts.write_total_constant = 200;
    if (!port.set_timeouts(timeouts)) {
        report(FormatMessageText(
            "Error: %d. Failed to set the comm timeout values to the serial port:%s",
            static_cast<int>(platform::last_error()), strPath.c_str()));
        return 0;
    }
    return 1;
}

}  // namespace corvel::detail

int CCorvelApp::Open(std::string strPath) {
    return open_on(m_hComm(), g_link, strPath,
                   [](const std::string& text) { ShowMessage(text, kCorvelMessageOk); });
}

int CCorvelApp::Close() {
    PortHandle& handle = m_hComm();
    if (handle.state == PortHandle::State::Port && handle.port) handle.port->close();
    return 1;
}
