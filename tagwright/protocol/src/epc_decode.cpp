#include "tagwright/protocol/epc_decode.h"

#include <array>
#include <cstdint>

#include "hex_bits.h"

namespace tagwright::protocol {

namespace {

// One row of a partition table: the company prefix, then the field after it.
struct Partition {
    int company_bits, company_digits;
    int reference_bits, reference_digits;
};
using PartitionTable = std::array<Partition, 7>;

constexpr PartitionTable kSgtin = {{{40, 12, 4, 1},
                                    {37, 11, 7, 2},
                                    {34, 10, 10, 3},
                                    {30, 9, 14, 4},
                                    {27, 8, 17, 5},
                                    {24, 7, 20, 6},
                                    {20, 6, 24, 7}}};
constexpr PartitionTable kSscc = {{{40, 12, 18, 5},
                                   {37, 11, 21, 6},
                                   {34, 10, 24, 7},
                                   {30, 9, 28, 8},
                                   {27, 8, 31, 9},
                                   {24, 7, 34, 10},
                                   {20, 6, 38, 11}}};
// SGLN's location reference and GRAI's asset type: the digits left of 12.
constexpr PartitionTable kSgln = {{{40, 12, 1, 0},
                                   {37, 11, 4, 1},
                                   {34, 10, 7, 2},
                                   {30, 9, 11, 3},
                                   {27, 8, 14, 4},
                                   {24, 7, 17, 5},
                                   {20, 6, 21, 6}}};
constexpr PartitionTable kGrai = {{{40, 12, 4, 0},
                                   {37, 11, 7, 1},
                                   {34, 10, 10, 2},
                                   {30, 9, 14, 3},
                                   {27, 8, 17, 4},
                                   {24, 7, 20, 5},
                                   {20, 6, 24, 6}}};
// GIAI's asset reference has no fixed digits: up to this many, unpadded.
constexpr PartitionTable kGiai = {{{40, 12, 42, 18},
                                   {37, 11, 45, 19},
                                   {34, 10, 48, 20},
                                   {30, 9, 52, 21},
                                   {27, 8, 55, 22},
                                   {24, 7, 58, 23},
                                   {20, 6, 62, 24}}};

uint64_t power_of_ten(int digits) {
    uint64_t p = 1;
    for (int i = 0; i < digits; ++i) p *= 10;
    return p;
}

// `value` in exactly `digits` decimal digits; empty when it needs more.
std::optional<std::string> padded(uint64_t value, int digits) {
    if (digits < 20 && value >= power_of_ten(digits)) return std::nullopt;
    std::string text(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && value > 0; --i, value /= 10)
        text[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    return text;
}

// `value` in decimal without leading zeros; empty beyond `max_digits`.
std::optional<std::string> plain(uint64_t value, int max_digits = 20) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) > max_digits) return std::nullopt;
    return text;
}

// Reads the fields one after another, from the bit after the header.
class Fields {
  public:
    explicit Fields(const HexBits& bits) : bits_(bits) {}
    uint64_t next(int count) {
        const uint64_t v = bits_.take(at_, static_cast<size_t>(count));
        at_ += static_cast<size_t>(count);
        return v;
    }

  private:
    const HexBits& bits_;
    size_t at_ = 8;
};

// Filter and partition, then the company prefix with its digits; empty for
// the partition 7, which no encoding assigns.
std::optional<Partition> read_partition(Fields& f, const PartitionTable& table) {
    f.next(3);  // filter: not part of the pure identity
    const uint64_t partition = f.next(3);
    if (partition >= table.size()) return std::nullopt;
    return table[partition];
}

std::optional<std::string> uri(const char* scheme,
                               std::initializer_list<std::optional<std::string>> parts) {
    std::string text = std::string("urn:epc:id:") + scheme + ":";
    bool first = true;
    for (const auto& part : parts) {
        if (!part) return std::nullopt;
        if (!first) text += '.';
        text += *part;
        first = false;
    }
    return text;
}

std::optional<std::string> sgtin(Fields& f) {
    const auto p = read_partition(f, kSgtin);
    if (!p) return std::nullopt;
    const auto company = padded(f.next(p->company_bits), p->company_digits);
    const auto item = padded(f.next(p->reference_bits), p->reference_digits);
    return uri("sgtin", {company, item, plain(f.next(38))});
}

std::optional<std::string> sscc(Fields& f) {
    const auto p = read_partition(f, kSscc);
    if (!p) return std::nullopt;
    const auto company = padded(f.next(p->company_bits), p->company_digits);
    const auto serial = padded(f.next(p->reference_bits), p->reference_digits);
    // The last 24 bits are unallocated: GS1's tables allow only zeros there.
    if (f.next(24) != 0) return std::nullopt;
    return uri("sscc", {company, serial});
}

std::optional<std::string> sgln(Fields& f) {
    const auto p = read_partition(f, kSgln);
    if (!p) return std::nullopt;
    const auto company = padded(f.next(p->company_bits), p->company_digits);
    const auto location = padded(f.next(p->reference_bits), p->reference_digits);
    return uri("sgln", {company, location, plain(f.next(41))});
}

std::optional<std::string> grai(Fields& f) {
    const auto p = read_partition(f, kGrai);
    if (!p) return std::nullopt;
    const auto company = padded(f.next(p->company_bits), p->company_digits);
    const auto asset_type = padded(f.next(p->reference_bits), p->reference_digits);
    return uri("grai", {company, asset_type, plain(f.next(38))});
}

std::optional<std::string> giai(Fields& f) {
    const auto p = read_partition(f, kGiai);
    if (!p) return std::nullopt;
    const auto company = padded(f.next(p->company_bits), p->company_digits);
    return uri("giai", {company, plain(f.next(p->reference_bits), p->reference_digits)});
}

std::optional<std::string> gid(Fields& f) {
    const auto manager = plain(f.next(28));
    const auto object_class = plain(f.next(24));
    return uri("gid", {manager, object_class, plain(f.next(36))});
}

}  // namespace

std::optional<std::string> epc_to_uri(std::string_view hex) {
    if (hex.size() != 24) return std::nullopt;
    const auto bits = HexBits::parse(hex);
    if (!bits) return std::nullopt;
    Fields f(*bits);
    switch (bits->take(0, 8)) {
        case 0x30:
            return sgtin(f);
        case 0x31:
            return sscc(f);
        case 0x32:
            return sgln(f);
        case 0x33:
            return grai(f);
        case 0x34:
            return giai(f);
        case 0x35:
            return gid(f);
        default:
            return std::nullopt;
    }
}

}  // namespace tagwright::protocol
