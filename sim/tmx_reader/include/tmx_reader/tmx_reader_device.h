// A simulated TMX-410-B2 reader as a byte-stream device: put it behind a
// simulated HID bridge, or on a pty with TmxReaderSim. It takes command
// frames, answers them from its configuration block, version, identifier,
// UHF module (RF power, band, one tag with EPC, TID and USER memory),
// function cards and card in the field, and misbehaves on request.
//
// Frames carry no length. A frame whose instruction fixes its length ends
// there; any other ends with the chunk it came in (when chunk_ends_frame is
// set, as behind a bridge, where a frame is one report) or after the line
// has been quiet for frame_gap_ms.
//
// Firmware loader: 02 F9 is answered, then every later byte goes to the
// loader device the factory makes (attached to the same sink), until the
// loader calls LoaderHost::return_to_application(); the reader then runs
// again with the firmware version the loader gives.
//
// Thread-safe: receive() may come from the bridge's or the pty's thread,
// the accessors from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qub_bridge/byte_stream_device.h"

namespace tmx_reader {

using Bytes = std::vector<uint8_t>;

enum class Fault : uint8_t {
    None = 0,
    NoiseBeforeStx,  // stray bytes (never 0x02) go out before each reply
    Silence,         // frames are taken, never answered
    OtherIns,        // replies echo another instruction
    StaFailed,       // replies carry STA 0x10
    ShortReply,      // only STX and INS go out
    SplitReply,      // the reply goes out in two parts, split_pause_ms apart
    GarbledData,     // every DATA byte of a reply is a control byte (ESC)
};
bool parse_fault_name(const std::string& name, Fault& out);  // "noise", "silence", ...
const char* fault_name(Fault fault);

struct ReaderOptions {
    std::string model = "TMX-410B";               // version characters 1 to 8
    std::string variant = "KEY";                  // KEY or WIE
    uint16_t firmware = 0x0172;                   // version characters 17 to 20
    std::string identifier = "TMX410B200001234";  // 16 characters
    Bytes card_uid = {0x04, 0xA2, 0x19, 0x5C, 0x31, 0x80, 0x00, 0x00, 0x00};  // card in the field
    bool tag_in_field = true;
    bool chunk_ends_frame = false;
    int frame_gap_ms = 3;
    int split_pause_ms = 30;
    Bytes noise = {0xFF, 0x00, 0x55, 0xA5};
    Fault fault = Fault::None;
    // A firmware of another version starts with the factory configuration
    // block, RF power and band, as a reader whose upgrade clears its settings.
    bool upgrade_restores_factory = false;
    // Configuration block bytes the firmware keeps fixed: a write that
    // touches one is answered with STA failed.
    std::vector<uint8_t> fixed_addresses;
};

constexpr size_t kBlockSize = 64;
constexpr int kMaxCards = 1000;

// Factory contents of the configuration block.
Bytes factory_block();

// What the loader calls to end its session.
class LoaderHost {
  public:
    virtual ~LoaderHost() = default;
    virtual void return_to_application(uint16_t firmware_version) = 0;
};
using LoaderFactory =
    std::function<std::unique_ptr<qub_bridge::ByteStreamDevice>(LoaderHost& host)>;

class TmxReaderDevice : public qub_bridge::ByteStreamDevice {
  public:
    explicit TmxReaderDevice(ReaderOptions options = {});
    ~TmxReaderDevice() override;
    TmxReaderDevice(const TmxReaderDevice&) = delete;
    TmxReaderDevice& operator=(const TmxReaderDevice&) = delete;

    void attach(qub_bridge::ByteSink& to_host) override;
    void receive(const uint8_t* bytes, size_t count) override;

    // The line has been quiet for frame_gap_ms (pty): a frame begun ends.
    void line_quiet();
    bool frame_pending() const;
    int frame_gap_ms() const;

    void set_fault(Fault fault);
    Fault fault() const;

    // The 20-character version text and the firmware it names.
    std::string version_text() const;
    uint16_t firmware() const;
    Bytes block() const;
    void set_block(size_t address, const Bytes& values);
    int power_index() const;  // 0-27
    int band() const;         // 1-5
    int reboots() const;
    uint8_t last_action(uint8_t* time = nullptr) const;  // INS 0x91 bits and time
    // Tag memory as hex text, by bank 0-3 (reserved, EPC, TID, USER).
    std::string tag_bank(int bank) const;
    void set_tag_bank(int bank, const std::string& hex);
    void set_tag_in_field(bool present);
    // Every frame taken, oldest first (the latest 10000).
    std::vector<Bytes> frames() const;

    void set_loader_factory(LoaderFactory factory);
    bool in_loader() const;

    struct State;

  private:
    void answer_frames(const std::vector<Bytes>& frames);
    std::shared_ptr<State> state_;
};

}  // namespace tmx_reader
