// Runs a simulated TMX-410-B2 reader where a host program finds it: behind a
// simulated HID bridge in the HID device list, or on a pty registered in the
// serial port map (output paced like the line at its speed).
#pragma once

#include <memory>
#include <string>

#include "qub_bridge/qub_bridge.h"
#include "tmx_reader/tmx_reader_device.h"

namespace tmx_reader {

enum class Transport { Usb, Serial };

struct SimOptions {
    Transport transport = Transport::Usb;
    ReaderOptions reader;
    qub_bridge::BridgeConfig bridge = default_bridge();
    // Serial: the port-map name; empty: the first free COM<n> from COM30 up.
    std::string port_name;
    // Serial pacing; 0 follows the speed the host set on the line.
    uint32_t baud = 0;

    static qub_bridge::BridgeConfig default_bridge() {
        qub_bridge::BridgeConfig c;
        c.name = "tmx-reader";
        c.host_buffer_bytes = qub_bridge::kMaxQueuedToHost;
        return c;
    }
};

class TmxReaderSim {
  public:
    explicit TmxReaderSim(SimOptions options = {});
    ~TmxReaderSim();
    TmxReaderSim(const TmxReaderSim&) = delete;
    TmxReaderSim& operator=(const TmxReaderSim&) = delete;

    // Registers the bridge or the port. On failure `error` says why and
    // nothing is left behind.
    bool start(std::string* error = nullptr);
    void stop();
    bool running() const;

    TmxReaderDevice& device();
    // Serial: the port name and pty path; USB: the bridge's HID path.
    std::string port_name() const;
    std::string path() const;
    qub_bridge::QubBridge* bridge();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tmx_reader
