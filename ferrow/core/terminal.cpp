#include "terminal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/system.h"
#include "platform/user_file.h"

namespace ferrow {

using platform::serial::LineSettings;
using platform::serial::SerialPort;
using platform::serial::Timeouts;

namespace {

std::string hex_message(const char* prefix, uint32_t code) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%X", prefix, static_cast<unsigned>(code));
    return text;
}

}  // namespace

Terminal::Terminal(Display& display) : display_(display) {}

Terminal::~Terminal() {
    shutdown();
}

Terminal::OpenResult Terminal::open_port(const PortChoice& choice) {
    const std::string name = port_name_for(choice.port_index);
    if (g.g_hRxThread != std::thread::id{})
        return {OpenStatus::AlreadyOpen, open_name_ + " is already open"};

    std::unique_ptr<SerialPort> port = SerialPort::open(name);
    if (!port) {
        const uint32_t err = platform::last_error();
        g.g_hComPort.invalidate();
        char text[128];
        std::snprintf(text, sizeof text, "Error Code = %X , Port = %s, wPort = %s",
                      static_cast<unsigned>(err), name.c_str(), name.c_str());
        return {OpenStatus::Failed, text};
    }
    // What follows may fail on a driver that lacks a feature; the port is used
    // with whatever settings took effect.
    port->set_queue_sizes(kRxQueueBytes, kTxQueueBytes);
    port->purge(true, true);
    LineSettings settings;
    if (port->get_settings(settings)) port->set_settings(apply_choice(settings, choice));
    // Event mask (received characters, transmit queue empty): nothing waits on
    // these events here; the receive thread polls the receive queue instead.
    Timeouts timeouts;
    if (port->get_timeouts(timeouts)) port->set_timeouts(apply_timeouts(timeouts));

    generation_ = g.g_hComPort.store(std::move(port));
    open_name_ = name;
    g.g_dwRxCount = 0;
    tx_count_ = 0;
    return {OpenStatus::Opened, {}};
}

void Terminal::start_receive_thread() {
    const uint64_t generation = generation_;
    g.g_hRxThread = workers_.start([this, generation] { RxThreadProc(generation); });
}

void Terminal::close_port() {
    if (g.g_hRxThread == std::thread::id{}) return;
    {
        std::lock_guard lock(closed_counts_lock_);
        closed_counts_[generation_] = g.g_dwRxCount;
    }
    g.g_hComPort.close();
    g.g_hRxThread = {};
    g.g_bStopRequest = 1;
}

void Terminal::shutdown() {
    ending_ = true;
    g.g_bStopRequest = 1;
    display_.end_messages();
    g.g_hComPort.cancel_pending();  // a sender stuck in a write must not hold the exit
    workers_.join_all();
    g.g_hComPort.release();
    g.g_hRxThread = {};
}

std::optional<std::string> Terminal::send_data(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    const long written = g.g_hComPort.with_port(
        [&](SerialPort& port) { return port.write(bytes.data(), bytes.size()); }, -1L);
    if (written < 0) return hex_message("SendData Error Code = ", platform::last_error());
    tx_count_ += static_cast<uint32_t>(written);
    return std::nullopt;
}

Terminal::LoadResult Terminal::load_file(const std::string& path) {
    // The send counter and the slot hold 32-bit sizes.
    platform::UserFileRead read = platform::read_user_file(path, UINT32_MAX);
    if (!read.ok()) {
        // As the operator reads it, at most 1024 characters.
        std::string text =
            "Cannot open " + path + ": " + platform::user_file_error_text(read) + ".";
        if (text.size() > 1024) text.resize(1024);
        return {false, 0, text};
    }
    const auto size = static_cast<uint32_t>(read.bytes.size());
    g.g_pFileData.replace(std::move(read.bytes));
    return {true, size, {}};
}

void Terminal::send_file() {
    g.g_hTxThread = workers_.start([this] { TxFileThreadProc(); });
}

}  // namespace ferrow
