// The terminal without its dialog: the process-wide state, the open and
// close sequences, the receive thread with its capture, and the transmit
// side. The dialog's handlers call it; worker threads report through Display.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "display.h"
#include "file_slot.h"
#include "line_config.h"
#include "port_slot.h"
#include "worker_set.h"

namespace ferrow {

// The capture file on the device's file system.
inline constexpr const char* kCapturePath = "\\Marlow\\Save.bin";
// Chunk size of a file send.
inline constexpr uint32_t kChunkBytes = 32;
// Attempts a failing chunk gets before the send is given up.
inline constexpr int kMaxChunkAttempts = 3;

// State shared by the dialog thread and the workers.
struct FerrowGlobals {
    PortSlot g_hComPort;
    // The receive thread started since the last close; empty id when none.
    // Read and written on the dialog thread only.
    std::thread::id g_hRxThread{};
    std::atomic<int32_t> g_bStopRequest{0};
    std::atomic<uint32_t> g_dwRxCount{0};
    std::atomic<int32_t> g_bShowRx{0};
    // The loaded file; its size (g_dwFileSize) is g_pFileData.size().
    FileSlot g_pFileData;
    std::thread::id g_hTxThread{};  // the last started file sender
    std::mutex g_csPort;            // serialises the workers' reads and writes
};

class Terminal {
  public:
    explicit Terminal(Display& display);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    enum class OpenStatus { Opened, Failed, AlreadyOpen };
    struct OpenResult {
        OpenStatus status;
        std::string message;  // what to show when not opened
    };
    // Opens and configures the chosen port and resets the counters. Refused
    // while a receive thread runs (the port is open).
    OpenResult open_port(const PortChoice& choice);
    // Starts the receive thread for the port that open_port() opened.
    void start_receive_thread();
    // Lowers DTR and RTS and closes the port; the receive thread then ends
    // and writes the capture. Does nothing when no receive thread was started.
    void close_port();
    // Exit: raises the stop request; the dialog then ends.
    void request_stop() { g.g_bStopRequest = 1; }
    // End of the program: releases a message a worker waits on, stops and
    // joins every worker (no capture is written), releases the port.
    void shutdown();

    void clear_rx_counter() { g.g_dwRxCount = 0; }
    uint32_t rx_count() const { return g.g_dwRxCount; }
    void set_show_rx(bool ticked) { g.g_bShowRx = ticked ? 1 : 0; }

    // Writes the text as UTF-16 code units, low byte first. Returns the
    // message to show when the write failed.
    std::optional<std::string> send_data(const std::u16string& text);

    struct LoadResult {
        bool loaded = false;
        uint32_t size = 0;
        std::string message;  // the file error when not loaded
    };
    LoadResult load_file(const std::string& path);
    // Starts a file sender; nothing is checked first.
    void send_file();
    // Bytes written to the port by Send Data and Send File since the last Open.
    uint32_t tx_count() const { return tx_count_; }

    FerrowGlobals& globals() { return g; }
    size_t workers_running() const { return workers_.running(); }

  private:
    void RxThreadProc(uint64_t generation);
    void TxFileThreadProc();
    void write_capture(const uint8_t* bytes, uint32_t count);

    Display& display_;
    FerrowGlobals g;
    uint64_t generation_ = 0;  // of the last successful open
    std::string open_name_;    // its port name
    // Rx Counter at the Close of each opening whose receive thread has not yet
    // written its capture: an Open right after resets the counter.
    std::mutex closed_counts_lock_;
    std::map<uint64_t, uint32_t> closed_counts_;
    std::atomic<bool> ending_{false};
    std::atomic<uint32_t> tx_count_{0};
    WorkerSet workers_;  // last: joined before the state above goes away
};

}  // namespace ferrow
