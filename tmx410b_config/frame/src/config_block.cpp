#include "tmx/frame/config_block.h"

namespace tmx {

namespace {
uint8_t bit(bool on, int n) {
    return on ? static_cast<uint8_t>(1u << n) : 0;
}
bool has(uint8_t value, int n) {
    return (value >> n) & 1u;
}
uint8_t within_shift_limit(uint8_t value) {
    return value <= block::kShiftLimit ? value : 0;
}
int index_in(uint8_t value, int offset, size_t count) {
    const int index = static_cast<int>(value) - offset;
    return index >= 0 && index < static_cast<int>(count) ? index : -1;
}
}  // namespace

Bytes UsbMode::encode() const {
    const uint8_t flags = static_cast<uint8_t>(bit(!usb_keypad, 0) | bit(usb_auto, 1) |
                                               bit(com_auto, 2) | bit(!add_enter, 7));
    return {flags, key_delay};
}

UsbMode UsbMode::decode(uint8_t flags, uint8_t delay) {
    UsbMode m;
    m.usb_keypad = !has(flags, 0);
    m.usb_auto = has(flags, 1);
    m.com_auto = has(flags, 2);
    m.add_enter = !has(flags, 7);
    m.key_delay = delay;
    return m;
}

uint8_t ReadMode::flags() const {
    return static_cast<uint8_t>(bit(read_auto, 7) | bit(same_card, 6) | bit(check_uid, 5) |
                                bit(beep, 1) | bit(led, 0));
}

Bytes ReadMode::encode() const {
    return {flags(), scan_time, same_time, 0};
}

ReadMode ReadMode::decode(uint8_t flags, uint8_t scan, uint8_t same) {
    ReadMode m;
    m.read_auto = has(flags, 7);
    m.same_card = has(flags, 6);
    m.check_uid = has(flags, 5);
    m.beep = has(flags, 1);
    m.led = has(flags, 0);
    m.scan_time = scan;
    m.same_time = same;
    return m;
}

uint8_t auto_read_flags(bool read_auto, bool same_card, bool beep, bool led) {
    return static_cast<uint8_t>(bit(read_auto, 7) | bit(same_card, 6) | bit(beep, 1) | bit(led, 0));
}

Bytes IdFormat::encode() const {
    const uint8_t order = static_cast<uint8_t>((msb_first ? 2 : 1) + (dec_reverse ? 4 : 0));
    const uint8_t format = format_index < 0 ? 0 : static_cast<uint8_t>(format_index);
    return {bit_shift, byte_shift, static_cast<uint8_t>(auto_read ? 1 : 0),
            order,     format,     byte_max};
}

IdFormat IdFormat::decode(const uint8_t* six) {
    IdFormat f;
    f.bit_shift = within_shift_limit(six[0]);
    f.byte_shift = within_shift_limit(six[1]);
    f.auto_read = six[2] == 1;
    f.msb_first = has(six[3], 1);
    f.dec_reverse = has(six[3], 2);
    f.format_index = index_in(six[4], 0, id_format_names().size());
    f.byte_max = six[5];
    return f;
}

const std::vector<std::string>& id_format_names() {
    static const std::vector<std::string> k{"ASCII",      "HEXADECIMAL", "DECIMAL",
                                            "8H-->5D5D",  "6H-->3D5D",   "8H-->5D 5D",
                                            "6H-->3D 5D", "8H-->5D,5D",  "6H-->3D,5D"};
    return k;
}

const std::vector<std::string>& uart_speed_names() {
    static const std::vector<std::string> k{"1200",  "2400",  "4800",  "7200",  "9600",
                                            "14400", "19200", "38400", "57600", "115200"};
    return k;
}

uint8_t encode_uart_index(int index) {
    return static_cast<uint8_t>(index + 1);
}

int decode_uart_index(uint8_t value) {
    return index_in(value, 1, uart_speed_names().size());
}

const std::vector<std::string>& wiegand_names() {
    static const std::vector<std::string> k{"26 bits", "34 bits", "35 bits", "42 bits",
                                            "50 bits", "58 bits", "66 bits"};
    return k;
}

int decode_wiegand_index(uint8_t value) {
    return index_in(value, 0, wiegand_names().size());
}

Bytes DataShift::encode() const {
    return {bit_shift, byte_shift};
}

DataShift DataShift::decode(uint8_t bit_value, uint8_t byte_value) {
    return {within_shift_limit(bit_value), within_shift_limit(byte_value)};
}

Bytes TagRead::encode() const {
    return {static_cast<uint8_t>(auto_read ? 1 : 0), static_cast<uint8_t>(ascii ? 1 : 0), byte_max,
            static_cast<uint8_t>(msb_first ? 2 : 1)};
}

TagRead TagRead::decode(const uint8_t* four) {
    TagRead t;
    t.auto_read = four[0] == 1;
    t.ascii = four[1] == 1;
    t.byte_max = four[2];
    t.msb_first = four[3] == 2;
    return t;
}

Bytes TagRange::encode() const {
    return {start, end, bank};
}

TagRange TagRange::decode(const uint8_t* three) {
    return {three[0], three[1], three[2]};
}

RangePair couple_on_start_change(int start, int end) {
    if (end < start) end = start;
    if (end - start > 8) end = start + 8;
    return {start, end};
}

RangePair couple_on_end_change(int start, int end) {
    if (start > end) start = end;
    if (end - start > 8) start = end < 8 ? end : end - 8;
    return {start, end};
}

}  // namespace tmx
