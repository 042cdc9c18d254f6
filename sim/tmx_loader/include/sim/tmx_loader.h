// The TMX-410-B2's loader as a simulated device behind the simulated HID
// bridge, and the switch between the reader's application and its loader.
//
// The reader's firmware (version text and image) lives in a FirmwareState
// that outlasts the bridge, so a reader that is unplugged and plugged in
// again keeps what it had. The application arms the loader when it gets
// 02 F9; an armed reader that then sees the download library's query
// leaves its application for the loader. After a verified download and the
// reset, the application starts with the version text found in the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "qub_bridge/byte_stream_device.h"

namespace sim::tmx_loader {

constexpr uint32_t kCapacity = 63488;  // the application area
constexpr uint8_t kMaxBlock = 56;       // one frame in one 63-byte report
constexpr size_t kVersionTextLength = 20;
// A simulated image names its firmware with this marker and the 20
// characters of the version text that follow it.
inline constexpr char kVersionMarker[] = "TMXFW:";

// An image of `size` bytes (at least the marker and the text) that starts
// with the marker and the version text and is filled with a pattern.
std::vector<uint8_t> make_image(const std::string& version_text, size_t size);
// The version text an image names; empty when it has no marker.
std::string image_version(const std::vector<uint8_t>& image);

// Faults of the loader, set before or during a download.
struct Faults {
    // The loader refuses to store block `fail_block` this many times.
    int fail_block = -1;
    int fail_block_times = 0;
    // The acknowledgement of block `drop_ack_block` is lost once.
    int drop_ack_block = -1;
    // The armed application ignores the query: the reader stays in it.
    bool refuse_loader = false;
};

enum class Mode { Application, Loader };

struct LoaderStats {
    uint64_t blocks_stored = 0;     // blocks taken, in all downloads
    uint64_t blocks_repeated = 0;   // repeats of the last block, acknowledged again
    uint64_t naks = 0;
    uint64_t downloads_begun = 0;
    uint64_t downloads_verified = 0;
    uint64_t resets = 0;            // into the application, from the loader
    uint64_t loader_entries = 0;
};

class FirmwareState {
  public:
    explicit FirmwareState(std::string version_text);

    std::string version_text() const;
    std::vector<uint8_t> image() const;  // the running application's image
    Mode mode() const;
    bool armed() const;
    LoaderStats stats() const;
    Faults faults() const;
    void set_faults(const Faults& faults);
    // The block the loader waits for in the download under way.
    uint32_t next_block() const;

    // The application got 02 F9.
    void arm_loader();
    // Power lost (unplug): the reader starts in its application again, with
    // the image it had; a download under way is lost.
    void power_cycle();

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::shared_ptr<Impl> impl_;
};

// The bridge's device: the application until the loader is entered, the
// loader until its reset. `application` gets the host's bytes while the
// reader runs its application.
class ReaderDevice : public qub_bridge::ByteStreamDevice {
  public:
    ReaderDevice(FirmwareState state, std::unique_ptr<qub_bridge::ByteStreamDevice> application);
    ~ReaderDevice() override;
    void attach(qub_bridge::ByteSink& to_host) override;
    void receive(const uint8_t* bytes, size_t count) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A small application for tests of the upgrade: each output report is one
// frame; 02 A1 answers the version text of the state, 02 A4 an identifier,
// 02 F9 arms the loader, 02 01 reports no card, anything else fails (STA 0x10).
class MiniApplication : public qub_bridge::ByteStreamDevice {
  public:
    explicit MiniApplication(FirmwareState state) : state_(std::move(state)) {}
    void attach(qub_bridge::ByteSink& to_host) override { sink_ = &to_host; }
    void receive(const uint8_t* bytes, size_t count) override;

  private:
    FirmwareState state_;
    qub_bridge::ByteSink* sink_ = nullptr;
};

}  // namespace sim::tmx_loader
