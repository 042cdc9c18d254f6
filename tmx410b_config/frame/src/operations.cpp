#include "tmx/frame/operations.h"

namespace tmx::ops {

namespace {

// DATA bytes from 2 of a good reply of `expected` bytes.
std::optional<Bytes> values_of(TmxLink& link, int expected, size_t count) {
    const ReceiveBuffer& r = link.reply();
    if (!r.good(expected)) return std::nullopt;
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) out[i] = r.data(2 + i);
    return out;
}

// A good reply whose data did not decode is malformed, not missing.
template <typename T>
void note_bad_data(TmxLink& link, const std::optional<T>& decoded) {
    if (!decoded && link.failure() == LinkFailure::None) link.note_failure(LinkFailure::Malformed);
}

// A write the module answers without its OK was refused by the reader.
bool write_taken(TmxLink& link, const Bytes& request) {
    if (!link.exchange(request, kUhfWriteReplyLength)) return false;
    if (uhf_write_ok(link.reply())) return true;
    if (link.failure() == LinkFailure::None) link.note_failure(LinkFailure::Refused);
    return false;
}

template <typename Try>
bool with_tries(TmxLink& link, LinkHost& host, Try attempt) {
    (void)link;
    for (int i = 0; i < kTries; ++i) {
        if (attempt()) return true;
        host.pause_ms(kRetryPauseMs);
    }
    return false;
}

}  // namespace

std::optional<Bytes> read_block(TmxLink& link, uint8_t address, uint8_t length) {
    const int expected = config_read_reply_length(length);
    if (!link.exchange(config_read_frame(address, length), expected)) return std::nullopt;
    return values_of(link, expected, length);
}

std::optional<Bytes> write_block(TmxLink& link, uint8_t address, uint8_t length,
                                 const Bytes& values) {
    const Bytes request = config_write_frame(address, length, values);
    const int expected = config_write_reply_length(request);
    if (!link.exchange(request, expected)) return std::nullopt;
    return values_of(link, expected, values.size());
}

namespace {
std::optional<UsbMode> usb_mode_of(const std::optional<Bytes>& v) {
    if (!v) return std::nullopt;
    return UsbMode::decode((*v)[0], (*v)[1]);
}
std::optional<ReadMode> read_mode_of(const std::optional<Bytes>& v) {
    if (!v) return std::nullopt;
    return ReadMode::decode((*v)[0], (*v)[1], (*v)[2]);
}
std::optional<IdFormat> id_format_of(const std::optional<Bytes>& v) {
    if (!v) return std::nullopt;
    return IdFormat::decode(v->data());
}
}  // namespace

std::optional<UsbMode> get_usb_mode(TmxLink& link) {
    return usb_mode_of(read_block(link, block::kUsbModeAddress, block::kUsbModeLength));
}
std::optional<UsbMode> set_usb_mode(TmxLink& link, const UsbMode& mode) {
    return usb_mode_of(
        write_block(link, block::kUsbModeAddress, block::kUsbModeLength, mode.encode()));
}
std::optional<ReadMode> get_read_mode(TmxLink& link) {
    return read_mode_of(read_block(link, block::kReadModeAddress, block::kReadModeLength));
}
std::optional<ReadMode> set_read_mode(TmxLink& link, const ReadMode& mode) {
    return read_mode_of(
        write_block(link, block::kReadModeAddress, block::kReadModeLength, mode.encode()));
}
std::optional<IdFormat> get_id_format(TmxLink& link) {
    return id_format_of(read_block(link, block::kIdFormatAddress, block::kIdFormatLength));
}
std::optional<IdFormat> set_id_format(TmxLink& link, const IdFormat& format) {
    return id_format_of(
        write_block(link, block::kIdFormatAddress, block::kIdFormatLength, format.encode()));
}

std::optional<int> get_uart(TmxLink& link) {
    auto v = read_block(link, block::kUartAddress, block::kUartLength);
    if (!v) return std::nullopt;
    return decode_uart_index((*v)[0]);
}
std::optional<int> set_uart(TmxLink& link, int index) {
    auto v = write_block(link, block::kUartAddress, block::kUartLength, {encode_uart_index(index)});
    if (!v) return std::nullopt;
    return decode_uart_index((*v)[0]);
}
std::optional<int> get_wiegand(TmxLink& link) {
    auto v = read_block(link, block::kWiegandAddress, block::kWiegandLength);
    if (!v) return std::nullopt;
    return decode_wiegand_index((*v)[0]);
}
std::optional<int> set_wiegand(TmxLink& link, int index) {
    auto v = write_block(link, block::kWiegandAddress, block::kWiegandLength,
                         {static_cast<uint8_t>(index)});
    if (!v) return std::nullopt;
    return decode_wiegand_index((*v)[0]);
}

namespace {
std::optional<int> query(TmxLink& link, LinkHost& host, const char* text,
                         std::optional<int> (*decode)(const ReceiveBuffer&)) {
    std::optional<int> result;
    with_tries(link, host, [&] {
        if (link.exchange(uhf_frame(text), kUhfQueryReplyLength)) {
            result = decode(link.reply());
            note_bad_data(link, result);
        }
        return result.has_value();
    });
    return result;
}
}  // namespace

std::optional<int> get_power(TmxLink& link) {
    return query(link, link.host(), power_query_text(), decode_power_reply);
}
void set_power(TmxLink& link, int index) {
    link.exchange(uhf_frame(power_set_text(index)), 0);
}
std::optional<int> get_band(TmxLink& link) {
    return query(link, link.host(), band_query_text(), decode_band_reply);
}
void set_band(TmxLink& link, int index) {
    link.exchange(uhf_frame(band_set_text(index)), 0);
}

// The query succeeded, so the link's reply is its good reply.
std::optional<int> get_power_reported(TmxLink& link) {
    if (!get_power(link)) return std::nullopt;
    return query_reply_value(link.reply());
}
std::optional<int> get_band_reported(TmxLink& link) {
    if (!get_band(link)) return std::nullopt;
    const auto f = query_reply_value(link.reply());
    return f ? std::optional<int>(*f - 1) : std::nullopt;
}

void reboot(TmxLink& link) {
    link.exchange(frame(ins::kReboot), kPlainReplyLength);
    link.reader_restarted();
    link.clear_connected();
    link.host().pump();
    link.host().pause_ms(kRebootPauseMs);
}

bool factory_defaults(TmxLink& link) {
    return link.exchange(frame(ins::kFactory), kPlainReplyLength) &&
           link.reply().good(kPlainReplyLength);
}

namespace {
ReadPageValues read_page_sequence(TmxLink& link, const Bytes& shift_frame, const Bytes& read_frame,
                                  const Bytes& range_frame) {
    ReadPageValues out;
    constexpr int kShiftReply = 7, kReadReply = 9, kRangeReply = 8;
    if (link.exchange(shift_frame, kShiftReply)) {
        if (auto v = values_of(link, kShiftReply, 2))
            out.shift = DataShift::decode((*v)[0], (*v)[1]);
    }
    if (!link.exchange(read_frame, kReadReply)) return out;
    auto read = values_of(link, kReadReply, 4);
    if (!read) return out;
    out.read = TagRead::decode(read->data());
    if (!link.exchange(range_frame, kRangeReply)) return out;
    auto range = values_of(link, kRangeReply, 3);
    if (!range) return out;
    out.range = TagRange::decode(range->data());
    out.ok = true;
    return out;
}
}  // namespace

ReadPageValues set_read_page(TmxLink& link, const ReadPageSettings& s) {
    return read_page_sequence(
        link,
        config_write_frame(block::kDataShiftAddress, block::kDataShiftLength, s.shift.encode()),
        config_write_frame(block::kTagReadAddress, block::kTagReadLength, s.read.encode()),
        config_write_frame(block::kTagRangeAddress, block::kTagRangeWriteLength, s.range.encode()));
}

ReadPageValues get_read_page(TmxLink& link) {
    return read_page_sequence(link,
                              config_read_frame(block::kDataShiftAddress, block::kDataShiftLength),
                              config_read_frame(block::kTagReadAddress, block::kTagReadLength),
                              config_read_frame(block::kTagRangeAddress, block::kTagRangeValues));
}

std::optional<std::string> uhf_read(TmxLink& link, int bank, int address, int length) {
    const Bytes request = uhf_frame(uhf_read_text(epc_command_tail(bank, address, length)));
    std::optional<std::string> data;
    with_tries(link, link.host(), [&] {
        if (link.exchange(request, uhf_read_reply_length(length))) {
            data = uhf_read_data(link.reply(), length);
            note_bad_data(link, data);
        }
        return data.has_value();
    });
    return data;
}

bool uhf_write(TmxLink& link, int bank, int address, int length, const std::string& hex) {
    const Bytes request =
        uhf_frame(uhf_write_text(epc_command_tail(bank, address, length), length, hex));
    return with_tries(link, link.host(), [&] { return write_taken(link, request); });
}

std::optional<std::string> etag_read(TmxLink& link) {
    std::optional<std::string> data;
    with_tries(link, link.host(), [&] {
        if (link.exchange(uhf_frame(kETagReadText), kETagReplyLength)) {
            data = uhf_read_data(link.reply(), 4);
            note_bad_data(link, data);
        }
        return data.has_value();
    });
    return data;
}

bool etag_write(TmxLink& link, const std::string& hex) {
    const Bytes request = uhf_frame(etag_write_text(hex));
    return with_tries(link, link.host(), [&] { return write_taken(link, request); });
}

std::optional<uint8_t> set_auto_read(TmxLink& link, uint8_t flags) {
    constexpr int kReply = 6;
    const Bytes request =
        config_write_frame(block::kReadModeAddress, block::kReadModeLength, {flags});
    if (!link.exchange(request, kReply) || !link.reply().good(kReply)) return std::nullopt;
    return link.reply().data(2);
}

bool send_request(TmxLink& link, const Bytes& request, uint32_t timeout_ms, int expected) {
    link.set_timeouts(timeout_ms);
    link.host().pump();
    return link.exchange(request, expected);
}

}  // namespace tmx::ops
