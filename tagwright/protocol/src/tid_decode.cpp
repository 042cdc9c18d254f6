#include "tagwright/protocol/tid_decode.h"

#include <cstdio>

#include "hex_bits.h"

namespace tagwright::protocol {

namespace {
std::string hex_number(unsigned value, int digits) {
    char buf[16];
    // "105h", as the standard writes its numbers.
    std::snprintf(buf, sizeof buf, "%0*Xh", digits, value);
    return buf;
}
const char* yes_no(bool b) {
    return b ? "yes" : "no";
}
}  // namespace

std::optional<TidInfo> decode_tid(std::string_view hex) {
    const auto bits = HexBits::parse(hex);
    if (!bits || bits->size() < 32 || bits->take(0, 8) != 0xE2) return std::nullopt;
    TidInfo t;
    t.extended = bits->take(0x08, 1) != 0;
    t.security = bits->take(0x09, 1) != 0;
    t.file = bits->take(0x0A, 1) != 0;
    t.mask_designer = static_cast<uint16_t>(bits->take(0x0B, 9));
    t.model_number = static_cast<uint16_t>(bits->take(0x14, 12));
    t.maker = mask_designer_name(t.mask_designer);
    t.model = tag_model_name(t.mask_designer, t.model_number);
    return t;
}

std::string tid_maker_text(const TidInfo& t) {
    if (!t.maker.empty()) return std::string(t.maker);
    return "mask designer " + hex_number(t.mask_designer, 3);
}

std::string tid_model_text(const TidInfo& t) {
    if (!t.model.empty()) return std::string(t.model);
    return "model " + hex_number(t.model_number, 3);
}

std::string tid_summary(const TidInfo& t) {
    return tid_maker_text(t) + " " + tid_model_text(t) + " (extended TID: " + yes_no(t.extended) +
           ", security: " + yes_no(t.security) + ", file: " + yes_no(t.file) + ")";
}

}  // namespace tagwright::protocol
