// The receive thread: polls the receive queue, reads what waits into the
// capture buffer, keeps Rx Counter and Rx Time, and writes the capture file
// once the port is closed.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "control_ids.h"
#include "platform/system.h"
#include "platform/user_file.h"
#include "terminal.h"
#include "text_format.h"

namespace ferrow {

using platform::serial::SerialPort;

namespace {
constexpr int kReadsPerDisplay = 10;  // Rx Counter is written on the 11th read
constexpr uint8_t kMaxIdlePauseMs = 20;
}  // namespace

void Terminal::RxThreadProc(uint64_t generation) {
    // The capture holds as many bytes as the file loaded before Open. Bytes
    // beyond it are still read from the driver and counted, but not stored.
    const uint32_t capacity = g.g_pFileData.size();
    std::vector<uint8_t> capture(capacity);
    std::vector<uint8_t> overflow(kRxQueueBytes);
    uint32_t stored = 0;  // the write position
    int reads_since_display = 0;
    uint8_t idle_pause = 0;
    bool first_data = true;
    bool time_shown = true;
    uint32_t start_tick = 0;
    g.g_bStopRequest = 0;

    auto still_open = [&] { return !ending_ && g.g_hComPort.is_open(generation); };
    if (still_open()) {
        do {
            const long waiting = g.g_hComPort.with_port_of(
                generation, [](SerialPort& port) { return port.bytes_waiting(); }, -1L);
            if (waiting > 0) {
                const uint32_t room = capacity - stored;
                uint8_t* into = room > 0 ? capture.data() + stored : overflow.data();
                const size_t want = std::min<size_t>(static_cast<size_t>(waiting),
                                                     room > 0 ? room : overflow.size());
                long got;
                {
                    std::lock_guard lock(g.g_csPort);
                    got = g.g_hComPort.with_port_of(
                        generation, [&](SerialPort& port) { return port.read(into, want); }, -1L);
                }
                if (got >= 0) {
                    g.g_dwRxCount += static_cast<uint32_t>(got);
                    if (room > 0) stored += static_cast<uint32_t>(got);
                    if (++reads_since_display > kReadsPerDisplay) {
                        display_.set_control_text(kIdRxCounter, hex_text(g.g_dwRxCount));
                        reads_since_display = 0;
                    }
                    if (first_data) {
                        first_data = false;
                        start_tick = platform::tick_ms();
                    }
                }
                idle_pause = 0;
                time_shown = false;
            } else {
                display_.set_control_text(kIdRxCounter, hex_text(g.g_dwRxCount));
                if (idle_pause < kMaxIdlePauseMs) ++idle_pause;
                platform::sleep_ms(idle_pause);
                if (!time_shown && !first_data) {
                    display_.set_control_text(kIdRxTime,
                                              decimal_text(platform::tick_ms() - start_tick));
                    time_shown = true;
                }
            }
        } while (still_open());
    }
    uint32_t counted = g.g_dwRxCount;
    {
        std::lock_guard lock(closed_counts_lock_);
        if (auto it = closed_counts_.find(generation); it != closed_counts_.end()) {
            counted = it->second;  // as at Close, whatever an Open did since
            closed_counts_.erase(it);
        }
    }
    if (ending_) return;  // the program ends: no capture
    // As many bytes as were counted since Open or the last Clear Rx Counter,
    // from the buffer's start, and never more than it holds.
    write_capture(capture.data(), std::min(counted, stored));
}

void Terminal::write_capture(const uint8_t* bytes, uint32_t count) {
    const std::string path = platform::device_file_path(kCapturePath);
    if (path.empty()) return;
    // The old capture is replaced only by a whole new one; a FIFO or a
    // device named Save.bin takes the bytes in place and is never replaced.
    const platform::UserFileStatus written =
        platform::write_user_file(path, std::string(reinterpret_cast<const char*>(bytes), count));
    // The folder is missing: no capture, no message.
    if (written.error == platform::UserFileError::kSystem && written.system_error == ENOENT) return;
    display_.show_message(written.ok() ? "Write to file OK !" : "Write to file failed !");
}

}  // namespace ferrow
