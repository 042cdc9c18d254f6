// The reader's factory settings as one value: what the Setting and Read
// pages start with, what "Set factory default" puts into their controls,
// and what a reader's configuration block holds after 02 A3.
//
// "Set factory default" leaves "COM auto send" (usb_mode.com_auto), "DEC
// reverse" (id_format.dec_reverse), the Wiegand type, the RF power and the
// frequency band as they are; the start values and the block hold the
// values below for them too.
#pragma once

#include <cstddef>

#include "tmx/frame/config_block.h"
#include "tmx/frame/uhf_text.h"

namespace tmx {

struct FactorySettings {
    UsbMode usb_mode;       // keyboard on, no automatic sending, Enter added, key delay 5 ms
    ReadMode read_mode;     // auto, same card, beep and LED; scan 5 x 10 ms, same card 10 x 100 ms
    IdFormat id_format;     // automatic read, least significant byte first, HEXADECIMAL, no shifts
    int uart_index = 9;     // 115200
    int wiegand_index = 0;  // 26 bits
    DataShift data_shift;   // Read page: no shifts
    TagRead tag_read;       // Read page: off, hex, no maximum, least significant first
    TagRange tag_range;     // Read page: words 0 to 3 of the EPC bank
    int power_index = kDefaultPowerIndex;  // 18 dBm
    int band_index = kDefaultBandIndex;    // EU 865~868
};

inline constexpr FactorySettings kFactorySettings{};

// The configuration block of a reader with these settings: `size` bytes,
// each block at its address, zeros elsewhere.
Bytes factory_block_bytes(const FactorySettings& settings = kFactorySettings, size_t size = 64);

}  // namespace tmx
