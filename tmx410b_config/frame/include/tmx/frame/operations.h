// The tool's operations on the reader, one exchange (or a few tries) each,
// shared by the window and the command line. Each returns what the reader
// sent back, decoded, or nothing when the reply was not a complete good
// one; reporting "Command ok." or "Command error!" is the caller's.
#pragma once

#include <optional>
#include <string>

#include "tmx/frame/config_block.h"
#include "tmx/frame/link.h"
#include "tmx/frame/uhf_text.h"

namespace tmx::ops {

constexpr int kTries = 3;
constexpr uint32_t kRetryPauseMs = 200;
constexpr uint32_t kRebootPauseMs = 1000;

// The values of a good config reply (DATA from byte 2), `count` of them.
std::optional<Bytes> read_block(TmxLink& link, uint8_t address, uint8_t length);
std::optional<Bytes> write_block(TmxLink& link, uint8_t address, uint8_t length,
                                 const Bytes& values);

std::optional<UsbMode> get_usb_mode(TmxLink& link);
std::optional<UsbMode> set_usb_mode(TmxLink& link, const UsbMode& mode);
std::optional<ReadMode> get_read_mode(TmxLink& link);
std::optional<ReadMode> set_read_mode(TmxLink& link, const ReadMode& mode);
std::optional<IdFormat> get_id_format(TmxLink& link);
std::optional<IdFormat> set_id_format(TmxLink& link, const IdFormat& format);
// UART speed and Wiegand type as list indexes (-1: the value names no item).
std::optional<int> get_uart(TmxLink& link);
std::optional<int> set_uart(TmxLink& link, int index);
std::optional<int> get_wiegand(TmxLink& link);
std::optional<int> set_wiegand(TmxLink& link, int index);

// Power and band: the queries try three times; the set commands wait for no
// particular reply and their outcome is not looked at.
std::optional<int> get_power(TmxLink& link);
void set_power(TmxLink& link, int index);
std::optional<int> get_band(TmxLink& link);
void set_band(TmxLink& link, int index);
// The same queries with the index as the reader sent it, not fitted to the
// list (a power of 0xFF is 255, a band of 7 is 6): what a set is checked
// against and what a listing shows.
std::optional<int> get_power_reported(TmxLink& link);
std::optional<int> get_band_reported(TmxLink& link);

// Sends the reboot, closes the link and waits a second; the next exchange
// connects again.
void reboot(TmxLink& link);
bool factory_defaults(TmxLink& link);

// The Read page's three blocks. Each part holds the reply's values when its
// step succeeded; `ok` says whether the whole sequence did (a bad first step
// does not stop it, a bad second one does).
struct ReadPageValues {
    std::optional<DataShift> shift;
    std::optional<TagRead> read;
    std::optional<TagRange> range;
    bool ok = false;
};
struct ReadPageSettings {
    DataShift shift;
    TagRead read;
    TagRange range;
};
ReadPageValues set_read_page(TmxLink& link, const ReadPageSettings& settings);
ReadPageValues get_read_page(TmxLink& link);

// Tag memory through the UHF module, three tries each.
std::optional<std::string> uhf_read(TmxLink& link, int bank, int address, int length);
bool uhf_write(TmxLink& link, int bank, int address, int length, const std::string& hex);
std::optional<std::string> etag_read(TmxLink& link);
bool etag_write(TmxLink& link, const std::string& hex);

// The automatic-read switch: one value written at address 2 with length 4.
// The flags the reader sent back on a good six-byte reply.
std::optional<uint8_t> set_auto_read(TmxLink& link, uint8_t flags);

// The Command page's Request send: any reply frame the exchange accepts.
bool send_request(TmxLink& link, const Bytes& request, uint32_t timeout_ms, int expected = 0);

}  // namespace tmx::ops
