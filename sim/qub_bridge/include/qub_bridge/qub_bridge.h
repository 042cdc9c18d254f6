// A simulated HID bridge: it registers as a virtual HID device, answers the
// authentication (or, when told, answers it wrongly), unpacks output
// reports for the byte-stream device behind it and packs what that device
// sends into input reports, one report per input interval.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qub_bridge/byte_stream_device.h"
#include "uhf/bridge_ids.h"

namespace qub_bridge {

enum class Authentication {
    Genuine,          // answers the challenge correctly
    WrongAnswer,      // takes the challenge, answers something else
    RefuseChallenge,  // refuses the feature report with the challenge
    RefuseAnswer,     // refuses to give the feature report back
};

// The buffer of a bridge chip towards the host, as the simulated reader's
// bridge has it: a host that does not read for a while loses the oldest of
// the device's sends, whole.
constexpr size_t kMaxQueuedToHost = 4096;

// The identifiers the tools look for, unless told otherwise.
constexpr uint16_t kDefaultVendorId = uhf::kBridgeVendorId;
constexpr uint16_t kDefaultProductId = uhf::kBridgeProductId;

struct BridgeConfig {
    std::string name = "qub-bridge";  // registration name, unique per bridge
    uint16_t vendor_id = kDefaultVendorId;
    uint16_t product_id = kDefaultProductId;
    uint16_t usage_page = 0x000C;
    uint16_t usage = 0x0001;
    uint16_t input_report_length = 64;  // bytes including byte 0
    uint16_t output_report_length = 64;
    uint16_t feature_report_length = 9;
    Authentication authentication = Authentication::Genuine;
    // One input report per interval, like an interrupt endpoint polled once
    // a frame (1 ms at full speed). 0 sends as fast as the host takes them.
    int input_interval_ms = 1;
    // Bytes the device's sends may fill while they wait for input reports;
    // 0 keeps them all (a stream test that needs every byte).
    size_t host_buffer_bytes = 0;
    // A second interface of the same device with another top-level usage,
    // registered as "<name>-aux"; it answers no feature reports.
    bool second_interface = false;
    uint16_t second_usage_page = 0xFF00;
    uint16_t second_usage = 0x0001;
};

struct BridgeStats {
    uint64_t output_reports = 0;
    uint64_t bytes_to_device = 0;
    uint64_t input_reports = 0;
    uint64_t bytes_to_host = 0;
    size_t queued_to_host = 0;                   // bytes the device sent that wait for a report
    uint64_t dropped_to_host = 0;                // bytes dropped from a full buffer, oldest first
    uint64_t dropped_input_reports = 0;          // reports an opener lost by not reading
    std::vector<uint8_t> output_payload_counts;  // byte 0 of each output report, oldest first
};

class QubBridge : public ByteSink {
  public:
    // Registers the bridge. Null with platform::last_error() set when the
    // registration fails (name taken, folder not writable).
    static std::unique_ptr<QubBridge> create(const BridgeConfig& config,
                                             std::unique_ptr<ByteStreamDevice> device);
    ~QubBridge() override;

    // The device's bytes towards the host.
    void send(const uint8_t* bytes, size_t count) override;
    // Queues a raw input report (any byte 0), sent in turn with the others;
    // one longer than the input report length is cut to it, a shorter one
    // goes as short as it is.
    void inject_input_report(std::vector<uint8_t> report);

    // Handles open on the bridge's main interface.
    size_t open_handles() const;
    BridgeStats stats() const;
    const BridgeConfig& config() const;
    ByteStreamDevice& device();
    // The HID path of the main interface.
    std::string path() const;

    // The bridge vanishes from the device list and every open handle fails.
    void unplug();

    struct Impl;

  private:
    explicit QubBridge(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace qub_bridge
