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
    UsbMode usb_mode;
    ReadMode read_mode;
    IdFormat id_format;
    int uart_index = 0;
    int wiegand_index = 0;
    DataShift data_shift;  // Read page
    TagRead tag_read;      // Read page
    TagRange tag_range;    // Read page
    int power_index = 0;
    int band_index = 0;
};

inline constexpr FactorySettings kFactorySettings{
    // Keyboard on, no automatic sending, no Enter added, key delay 5 ms.
    .usb_mode = {.usb_keypad = false,
                 .usb_auto = false,
                 .com_auto = false,
                 .add_enter = false,
                 .key_delay = 5},
    // Auto, same card, beep and LED; scan 5 x 10 ms, same card 10 x 100 ms.
    .read_mode = {.read_auto = true,
                  .same_card = true,
                  .check_uid = false,
                  .beep = true,
                  .led = true,
                  .scan_time = 5,
                  .same_time = 10},
    // Automatic read, least significant byte first, HEXADECIMAL, no shifts.
    .id_format = {.bit_shift = 0,
                  .byte_shift = 0,
                  .auto_read = true,
                  .msb_first = false,
                  .dec_reverse = false,
                  .format_index = 1,
                  .byte_max = 0},
    .uart_index = 9,     // 115200
    .wiegand_index = 0,  // 26 bits
    .data_shift = {.bit_shift = 0, .byte_shift = 0},
    // Off, hex, no maximum, least significant first.
    .tag_read = {.auto_read = false, .ascii = false, .byte_max = 0, .msb_first = false},
    // Words 0 to 3 of the EPC bank.
    .tag_range = {.start = 0, .end = 3, .bank = 1},
    .power_index = kDefaultPowerIndex,  // 18 dBm
    .band_index = kDefaultBandIndex,    // EU 865~868
};

// The configuration block of a reader with these settings: `size` bytes,
// each block at its address, zeros elsewhere.
Bytes factory_block_bytes(const FactorySettings& settings = kFactorySettings, size_t size = 64);

}  // namespace tmx
