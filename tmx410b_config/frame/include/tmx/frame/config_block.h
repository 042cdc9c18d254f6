// The reader's configuration block (INS 0x92): one codec per block, from the
// values the form's controls hold to the bytes sent, and from the reply's
// bytes back to control values. A default-made block is all zeros and
// switches off; the factory values are kFactorySettings
// (tmx/frame/factory_settings.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tmx/frame/frame.h"

namespace tmx {

// Addresses and lengths of the blocks.
namespace block {
constexpr uint8_t kUsbModeAddress = 0, kUsbModeLength = 2;
constexpr uint8_t kReadModeAddress = 2, kReadModeLength = 4;
constexpr uint8_t kUartAddress = 6, kUartLength = 1;
constexpr uint8_t kWiegandAddress = 7, kWiegandLength = 1;
constexpr uint8_t kIdFormatAddress = 8, kIdFormatLength = 6;
constexpr uint8_t kDataShiftAddress = 8, kDataShiftLength = 2;
constexpr uint8_t kTagReadAddress = 14, kTagReadLength = 4;
constexpr uint8_t kTagRangeAddress = 21, kTagRangeValues = 3;
constexpr uint8_t kTagRangeWriteLength = 9;  // the length byte the tool sends with three values
constexpr uint8_t kShiftLimit = 16;          // shifts and byte maxima above this read as 0
}  // namespace block

// USB mode, address 0.
struct UsbMode {
    bool usb_keypad = false;  // "USB keyboard disable"; bit 0 is 1 when clear
    bool usb_auto = false;    // bit 1
    bool com_auto = false;    // bit 2
    bool add_enter = false;   // bit 7 is 1 when clear
    uint8_t key_delay = 0;    // ms
    Bytes encode() const;
    static UsbMode decode(uint8_t flags, uint8_t delay);
};

// Read card mode, address 2.
struct ReadMode {
    bool read_auto = false;  // bit 7
    bool same_card = false;  // bit 6
    bool check_uid = false;  // bit 5
    bool beep = false;       // bit 1
    bool led = false;        // bit 0
    uint8_t scan_time = 0;   // x 10 ms
    uint8_t same_time = 0;   // x 100 ms
    uint8_t flags() const;
    Bytes encode() const;  // flags, scan, same, 0
    static ReadMode decode(uint8_t flags, uint8_t scan, uint8_t same);
};

// Flags byte of the automatic-read switch: like ReadMode::flags() but never
// with the check-UID bit.
uint8_t auto_read_flags(bool read_auto, bool same_card, bool beep, bool led);

// Identifier format, address 8.
struct IdFormat {
    uint8_t bit_shift = 0;
    uint8_t byte_shift = 0;
    bool auto_read = false;
    bool msb_first = false;
    bool dec_reverse = false;
    int format_index = 0;  // -1: no item selected
    uint8_t byte_max = 0;
    Bytes encode() const;
    static IdFormat decode(const uint8_t* six);
};

// Item texts of the identifier format list; index 1 is the default.
const std::vector<std::string>& id_format_names();

// UART speed, address 6: the list index plus 1.
const std::vector<std::string>& uart_speed_names();  // "1200" .. "115200"
uint8_t encode_uart_index(int index);
int decode_uart_index(uint8_t value);  // -1 when outside the list

// Wiegand type, address 7: the list index.
const std::vector<std::string>& wiegand_names();  // "26 bits" .. "66 bits"
int decode_wiegand_index(uint8_t value);          // -1 when outside the list

// Read page: bit and byte shift of tag data, address 8 length 2.
struct DataShift {
    uint8_t bit_shift = 0;
    uint8_t byte_shift = 0;
    Bytes encode() const;
    static DataShift decode(uint8_t bit, uint8_t byte);
};

// Read page: tag data reading, address 14.
struct TagRead {
    bool auto_read = false;
    bool ascii = false;
    uint8_t byte_max = 0;  // 0-48
    bool msb_first = false;
    Bytes encode() const;
    static TagRead decode(const uint8_t* four);
};

// Read page: the word range and bank of tag data reading, address 21.
struct TagRange {
    uint8_t start = 0;
    uint8_t end = 0;
    uint8_t bank = 0;  // 1 EPC, 2 TID, 3 USER
    Bytes encode() const;
    static TagRange decode(const uint8_t* three);
};

// Keeps the range at most 8 words and never reversed, as the Read page does
// when one of its two bars moves.
struct RangePair {
    int start;
    int end;
};
RangePair couple_on_start_change(int start, int end);
RangePair couple_on_end_change(int start, int end);

}  // namespace tmx
