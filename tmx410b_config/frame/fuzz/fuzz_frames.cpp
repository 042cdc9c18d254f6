// Feeds arbitrary bytes to every reply check and decoder, and to the
// Command page's request parser, and checks what must hold for any input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tmx/frame/config_block.h"
#include "tmx/frame/console_text.h"
#include "tmx/frame/model.h"
#include "tmx/frame/render.h"
#include "tmx/frame/uhf_text.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void fuzz_reply(const uint8_t* data, size_t size) {
    tmx::ReceiveBuffer r;
    const size_t n = std::min(size, tmx::ReceiveBuffer::kSize);
    std::copy_n(data, n, r.bytes.begin());
    r.count = static_cast<int>(n);
    if (r.count >= 3) {
        const tmx::ReplyText t = tmx::render_reply(r);
        require(t.data.size() == 3 * (n - 3));
        require(t.ascii.size() == n - 3);
        for (char c : t.ascii) require(c >= 32 && c <= 126);
        require(t.full.size() == 9 + t.data.size());
    }
    for (int len = 1; len <= tmx::kMaxTagWords; ++len) {
        if (auto hex = tmx::uhf_read_data(r, len)) require(hex->size() == size_t(4 * len));
    }
    tmx::uhf_write_ok(r);
    if (auto p = tmx::decode_power_reply(r)) require(*p >= 0 && *p <= 27);
    if (auto b = tmx::decode_band_reply(r)) require(*b >= -1 && *b <= 4);
    if (n >= 6) {
        const auto f = tmx::IdFormat::decode(data);
        require(f.bit_shift <= 16 && f.byte_shift <= 16);
        require(f.format_index >= -1 && f.format_index < int(tmx::id_format_names().size()));
        tmx::TagRead::decode(data);
        tmx::TagRange::decode(data);
        tmx::UsbMode::decode(data[0], data[1]);
        tmx::ReadMode::decode(data[0], data[1], data[2]);
    }
    if (n >= 1) {
        const int u = tmx::decode_uart_index(data[0]);
        require(u >= -1 && u < 10);
    }
}

void fuzz_text(const std::string& text) {
    const tmx::Bytes bytes = tmx::parse_hex_pairs(text);
    require(bytes.size() <= tmx::kRequestBufferSize);
    const size_t pairs = text.size() < 2 ? 0 : (text.size() - 2) / 3 + 1;
    require(bytes.size() == std::min(pairs, tmx::kRequestBufferSize));
    const std::string request = tmx::rebuild_request("02", text.substr(0, 2), text);
    require(!request.empty() && request.back() == ' ');
    const std::string hex = tmx::ascii_to_hex(text);
    require(hex.size() == 3 * text.size());
    // The hex of the text reads back as the text.
    const tmx::Bytes back = tmx::parse_hex_pairs(hex);
    require(back.size() == std::min(text.size(), tmx::kRequestBufferSize));
    for (size_t i = 0; i < back.size(); ++i) require(back[i] == uint8_t(text[i]));

    const tmx::VersionInfo v = tmx::parse_version(text);
    tmx::model_enabling(v);
    require(v.model.size() <= 12);
    if (auto next = tmx::etag_increment(text)) require(next->size() == 16);
    if (auto up = tmx::normalize_hex(text)) require(up->size() == text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_reply(data, size);
    fuzz_text(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
