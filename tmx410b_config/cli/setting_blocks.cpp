#include "setting_blocks.h"

#include "tmx/frame/operations.h"

namespace tmx::cli {

namespace {

namespace b = block;

template <typename T>
bool take(const std::optional<T>& v, T& into) {
    if (v) into = *v;
    return v.has_value();
}

bool take_shift(const std::optional<Bytes>& v, DataShift& into) {
    if (v) into = DataShift::decode((*v)[0], (*v)[1]);
    return v.has_value();
}
bool take_tag(const std::optional<Bytes>& v, TagRead& into) {
    if (v) into = TagRead::decode(v->data());
    return v.has_value();
}
bool take_range(const std::optional<Bytes>& v, TagRange& into) {
    if (v) into = TagRange::decode(v->data());
    return v.has_value();
}

// Sets power or band and reads it back: the set waits for no reply, so
// only the query tells whether the reader took it (as it sent the index,
// so that one outside the list is not taken for the last item).
bool set_and_check(TmxLink& link, int& index, void (*set)(TmxLink&, int),
                   std::optional<int> (*get)(TmxLink&)) {
    const int wanted = index;
    set(link, wanted);
    const auto now = get(link);
    if (now) index = *now;
    return now && *now == wanted;
}

}  // namespace

const std::vector<Block>& all_blocks() {
    static const std::vector<Block> k{
        Block::Usb,       Block::Read,    Block::Id,       Block::Uart,  Block::Wiegand,
        Block::DataShift, Block::TagRead, Block::TagRange, Block::Power, Block::Band};
    return k;
}

bool read_setting_block(TmxLink& link, Block block, AllSettings& s) {
    switch (block) {
        case Block::Usb:
            return take(ops::get_usb_mode(link), s.usb);
        case Block::Read:
            return take(ops::get_read_mode(link), s.read);
        case Block::Id:
            return take(ops::get_id_format(link), s.id);
        case Block::Uart:
            return take(ops::get_uart(link), s.uart);
        case Block::Wiegand:
            return take(ops::get_wiegand(link), s.wiegand);
        case Block::DataShift:
            return take_shift(ops::read_block(link, b::kDataShiftAddress, b::kDataShiftLength),
                              s.shift);
        case Block::TagRead:
            return take_tag(ops::read_block(link, b::kTagReadAddress, b::kTagReadLength), s.tag);
        case Block::TagRange:
            return take_range(ops::read_block(link, b::kTagRangeAddress, b::kTagRangeValues),
                              s.range);
        case Block::Power:
            return take(ops::get_power_reported(link), s.power);
        case Block::Band:
            return take(ops::get_band_reported(link), s.band);
    }
    return false;
}

bool write_setting_block(TmxLink& link, Block block, AllSettings& s) {
    switch (block) {
        case Block::Usb:
            return take(ops::set_usb_mode(link, s.usb), s.usb);
        case Block::Read:
            return take(ops::set_read_mode(link, s.read), s.read);
        case Block::Id:
            return take(ops::set_id_format(link, s.id), s.id);
        case Block::Uart:
            return take(ops::set_uart(link, s.uart), s.uart);
        case Block::Wiegand:
            return take(ops::set_wiegand(link, s.wiegand), s.wiegand);
        case Block::DataShift:
            return take_shift(
                ops::write_block(link, b::kDataShiftAddress, b::kDataShiftLength, s.shift.encode()),
                s.shift);
        case Block::TagRead:
            return take_tag(
                ops::write_block(link, b::kTagReadAddress, b::kTagReadLength, s.tag.encode()),
                s.tag);
        case Block::TagRange:
            return take_range(ops::write_block(link, b::kTagRangeAddress, b::kTagRangeWriteLength,
                                               s.range.encode()),
                              s.range);
        case Block::Power:
            return set_and_check(link, s.power, ops::set_power, ops::get_power_reported);
        case Block::Band:
            return set_and_check(link, s.band, ops::set_band, ops::get_band_reported);
    }
    return false;
}

}  // namespace tmx::cli
