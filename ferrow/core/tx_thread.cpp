// The file sender: writes the loaded file in 32-byte chunks under the port
// lock and shows the time it took in Tx Time.
#include <cstdio>

#include "control_ids.h"
#include "platform/system.h"
#include "terminal.h"
#include "text_format.h"

namespace ferrow {

using platform::serial::SerialPort;

void Terminal::TxFileThreadProc() {
    // The bytes as loaded when the send began; a later Load File does not
    // change what this sender reads.
    const std::shared_ptr<const FileSlot::Bytes> file = g.g_pFileData.snapshot();
    const auto size = static_cast<uint32_t>(file->size());
    uint32_t offset = 0;
    uint32_t chunk = kChunkBytes;
    int failures = 0;
    const uint32_t start_tick = platform::tick_ms();

    while (offset < size && !ending_) {
        if (offset + chunk > size) chunk = size - offset;
        long written;
        {
            std::lock_guard lock(g.g_csPort);
            written = g.g_hComPort.with_port(
                [&](SerialPort& port) { return port.write(file->data() + offset, chunk); }, -1L);
        }
        if (written > 0) {
            // A short write is followed by a chunk that starts where it stopped.
            offset += static_cast<uint32_t>(written);
            failures = 0;
            tx_count_ += static_cast<uint32_t>(written);
            display_.set_control_text(kIdTxCounter, hex_text(tx_count_));
            continue;
        }
        const uint32_t err = platform::last_error();
        char text[32];
        std::snprintf(text, sizeof text, "Error Code = %X", static_cast<unsigned>(err));
        display_.show_message(text);
        // No port: another attempt cannot succeed. Otherwise the chunk gets a
        // few attempts, one message each, before the send is given up.
        if (err == platform::error::kInvalidHandle || err == platform::error::kOperationAborted ||
            ++failures >= kMaxChunkAttempts)
            return;
    }
    if (ending_) return;
    display_.set_control_text(kIdTxTime, decimal_text(platform::tick_ms() - start_tick));
}

}  // namespace ferrow
