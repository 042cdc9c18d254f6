// The TMX-410-B2's loader as a simulated device: the simulated reader
// hands it every byte after 02 F9 and runs its application again when the
// loader resets.
//
// What the loader keeps between its sessions (the running image, its
// firmware version, faults and counters) lives in a FirmwareState that
// outlasts the reader object, so a reader that is unplugged and plugged in
// again keeps what it had. After a verified download and the reset, the
// reader starts with the firmware version found in the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qub_bridge/byte_stream_device.h"
#include "tmx_reader/tmx_reader_device.h"

namespace sim::tmx_loader {

constexpr uint32_t kCapacity = 63488;  // the application area
constexpr uint8_t kMaxBlock = 56;      // one frame in one 63-byte report
constexpr size_t kVersionTextLength = 20;
// A simulated image names its firmware with this marker and the 20
// characters of a version text, whose last 4 are the version in hex.
inline constexpr char kVersionMarker[] = "TMXFW:";

// An image of `size` bytes (at least the marker and the text) that starts
// with the marker and the version text and is filled with a pattern.
std::vector<uint8_t> make_image(const std::string& version_text, size_t size);
// The firmware version an image names; empty when it names none.
std::optional<uint16_t> image_firmware(const std::vector<uint8_t>& image);

// Faults of the loader, set before or during a download.
struct Faults {
    // The loader refuses to store block `fail_block` this many times.
    int fail_block = -1;
    int fail_block_times = 0;
    // The acknowledgement of block `drop_ack_block` is lost once.
    int drop_ack_block = -1;
    // The reader does not stay in its loader: the first loader frame finds
    // the application again.
    bool refuse_loader = false;
    // The loader loses its place at block `restart_block`, every time: it
    // answers "out of order, expected 0" and waits for block 0 again.
    int restart_block = -1;
};

struct LoaderStats {
    uint64_t blocks_stored = 0;    // blocks taken, in all downloads
    uint64_t blocks_repeated = 0;  // repeats of the last block, acknowledged again
    uint64_t naks = 0;
    uint64_t downloads_begun = 0;
    uint64_t downloads_verified = 0;
    uint64_t resets = 0;    // into the application
    uint64_t sessions = 0;  // loader sessions begun (02 F9)
};

class FirmwareState {
  public:
    explicit FirmwareState(uint16_t firmware);

    uint16_t firmware() const;
    std::vector<uint8_t> image() const;  // the running application's image
    LoaderStats stats() const;
    Faults faults() const;
    void set_faults(const Faults& faults);
    // The block the loader waits for in the download under way.
    uint32_t next_block() const;

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::shared_ptr<Impl> impl_;
};

// Makes the reader start this loader on 02 F9.
void install(tmx_reader::TmxReaderDevice& reader, FirmwareState state);

}  // namespace sim::tmx_loader
