#include "tmx/frame/factory_settings.h"

#include <algorithm>

namespace tmx {

namespace {
void put(Bytes& block, uint8_t address, const Bytes& values) {
    for (size_t i = 0; i < values.size() && address + i < block.size(); ++i)
        block[address + i] = values[i];
}
}  // namespace

Bytes factory_block_bytes(const FactorySettings& s, size_t size) {
    Bytes block(size, 0);
    put(block, block::kUsbModeAddress, s.usb_mode.encode());
    put(block, block::kReadModeAddress, s.read_mode.encode());
    put(block, block::kUartAddress, {encode_uart_index(s.uart_index)});
    put(block, block::kWiegandAddress, {static_cast<uint8_t>(s.wiegand_index)});
    // The identifier format's first two bytes are the Read page's shifts.
    put(block, block::kIdFormatAddress, s.id_format.encode());
    put(block, block::kTagReadAddress, s.tag_read.encode());
    put(block, block::kTagRangeAddress, s.tag_range.encode());
    return block;
}

}  // namespace tmx
