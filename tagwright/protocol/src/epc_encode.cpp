#include "tagwright/protocol/epc_encode.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tagwright::protocol {

namespace {

// Bits of the field after the company prefix, by the prefix's digits (12
// down to 6, partitions 0 to 6); the prefix takes 40, 37, 34, 30, 27, 24, 20.
constexpr std::array<int, 7> kCompanyBits = {40, 37, 34, 30, 27, 24, 20};
constexpr std::array<int, 7> kSgtinItemBits = {4, 7, 10, 14, 17, 20, 24};
constexpr std::array<int, 7> kSsccSerialBits = {18, 21, 24, 28, 31, 34, 38};
constexpr std::array<int, 7> kSglnLocationBits = {1, 4, 7, 11, 14, 17, 21};
constexpr std::array<int, 7> kGraiAssetTypeBits = {4, 7, 10, 14, 17, 20, 24};
constexpr std::array<int, 7> kGiaiAssetBits = {42, 45, 48, 52, 55, 58, 62};

class Refused {
  public:
    explicit Refused(std::string why) : why_(std::move(why)) {}
    const std::string& why() const { return why_; }

  private:
    std::string why_;
};

[[noreturn]] void refuse(const std::string& field, const std::string& why) {
    throw Refused(field + ": " + why);
}

uint64_t max_of(int bits) {
    return bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
}

bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A field of decimal digits, zeros in front allowed (their count matters).
uint64_t digits_value(std::string_view text) {
    uint64_t v = 0;
    for (char c : text) v = v * 10 + static_cast<uint64_t>(c - '0');
    return v;
}

// A field of exactly `digits` decimal digits.
uint64_t fixed_digits(std::string_view text, int digits, const std::string& field) {
    if (digits == 0 && text.empty()) return 0;  // a 12-digit prefix leaves none
    if (!all_digits(text)) refuse(field, "\"" + std::string(text) + "\" is not digits");
    if (static_cast<int>(text.size()) != digits)
        refuse(field, "needs " + std::to_string(digits) + " digits with this company prefix, not " +
                          std::to_string(text.size()));
    return digits_value(text);
}

// A number without leading zeros that fits `bits`.
uint64_t integer(std::string_view text, int bits, const std::string& field) {
    if (!all_digits(text)) refuse(field, "\"" + std::string(text) + "\" is not a decimal number");
    if (text.size() > 1 && text.front() == '0')
        refuse(field, "\"" + std::string(text) + "\" has leading zeros, which 96 bits cannot keep");
    const uint64_t max = max_of(bits);
    const std::string max_text = std::to_string(max);
    if (text.size() > max_text.size() ||
        (text.size() == max_text.size() && std::string(text) > max_text))
        refuse(field, std::string(text) + " is above " + max_text);
    return digits_value(text);
}

// 96 bits filled from the most significant one.
class BitWriter {
  public:
    void put(uint64_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if ((value >> i) & 1) bytes_[static_cast<size_t>(at_ / 8)] |= 0x80 >> (at_ % 8);
            ++at_;
        }
    }
    std::string hex() const {
        static const char kDigits[] = "0123456789ABCDEF";
        std::string text;
        for (uint8_t b : bytes_) {
            text += kDigits[b >> 4];
            text += kDigits[b & 15];
        }
        return text;
    }

  private:
    std::array<uint8_t, 12> bytes_{};
    int at_ = 0;
};

std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// The partition of a company prefix of 6 to 12 digits.
int partition_of(std::string_view company) {
    if (!all_digits(company))
        refuse("company prefix", "\"" + std::string(company) + "\" is not digits");
    if (company.size() < 6 || company.size() > 12)
        refuse("company prefix", "has " + std::to_string(company.size()) + " digits; 6 to 12 fit");
    return 12 - static_cast<int>(company.size());
}

void need_parts(const std::vector<std::string_view>& parts, size_t count, const char* shape) {
    if (parts.size() != count) refuse("URI", std::string("needs ") + shape);
}

std::string encode(std::string_view scheme, std::string_view body, int filter) {
    BitWriter w;
    const auto parts = split_dots(body);
    auto header_filter_partition = [&](uint64_t header, int partition) {
        w.put(header, 8);
        w.put(static_cast<uint64_t>(filter), 3);
        w.put(static_cast<uint64_t>(partition), 3);
        w.put(digits_value(parts[0]), kCompanyBits[static_cast<size_t>(partition)]);
    };
    if (scheme == "sgtin") {
        need_parts(parts, 3, "company prefix, indicator and item reference, serial");
        const int p = partition_of(parts[0]);
        const uint64_t item = fixed_digits(parts[1], p + 1, "indicator and item reference");
        const uint64_t serial = integer(parts[2], 38, "serial");
        header_filter_partition(0x30, p);
        w.put(item, kSgtinItemBits[static_cast<size_t>(p)]);
        w.put(serial, 38);
    } else if (scheme == "sscc") {
        need_parts(parts, 2, "company prefix, serial reference");
        const int p = partition_of(parts[0]);
        const uint64_t serial = fixed_digits(parts[1], p + 5, "serial reference");
        header_filter_partition(0x31, p);
        w.put(serial, kSsccSerialBits[static_cast<size_t>(p)]);
        w.put(0, 24);  // unallocated
    } else if (scheme == "sgln") {
        need_parts(parts, 3, "company prefix, location reference, extension");
        const int p = partition_of(parts[0]);
        const uint64_t location = fixed_digits(parts[1], p, "location reference");
        const uint64_t extension = integer(parts[2], 41, "extension");
        header_filter_partition(0x32, p);
        w.put(location, kSglnLocationBits[static_cast<size_t>(p)]);
        w.put(extension, 41);
    } else if (scheme == "grai") {
        need_parts(parts, 3, "company prefix, asset type, serial");
        const int p = partition_of(parts[0]);
        const uint64_t asset_type = fixed_digits(parts[1], p, "asset type");
        const uint64_t serial = integer(parts[2], 38, "serial");
        header_filter_partition(0x33, p);
        w.put(asset_type, kGraiAssetTypeBits[static_cast<size_t>(p)]);
        w.put(serial, 38);
    } else if (scheme == "giai") {
        need_parts(parts, 2, "company prefix, asset reference");
        const int p = partition_of(parts[0]);
        const int bits = kGiaiAssetBits[static_cast<size_t>(p)];
        const uint64_t asset = integer(parts[1], bits, "asset reference");
        header_filter_partition(0x34, p);
        w.put(asset, bits);
    } else {  // gid
        need_parts(parts, 3, "general manager number, object class, serial");
        const uint64_t manager = integer(parts[0], 28, "general manager number");
        const uint64_t object_class = integer(parts[1], 24, "object class");
        const uint64_t serial = integer(parts[2], 36, "serial");
        w.put(0x35, 8);
        w.put(manager, 28);
        w.put(object_class, 24);
        w.put(serial, 36);
    }
    return w.hex();
}

constexpr std::string_view kSchemes[] = {"sgtin", "sscc", "sgln", "grai", "giai", "gid"};

bool known_scheme(std::string_view scheme) {
    for (std::string_view s : kSchemes)
        if (s == scheme) return true;
    return false;
}

constexpr std::string_view kPure = "urn:epc:id:";
constexpr std::string_view kTag = "urn:epc:tag:";

}  // namespace

EpcEncoding uri_to_epc(std::string_view uri, std::optional<int> filter) {
    try {
        const bool tag = uri.starts_with(kTag);
        if (!tag && !uri.starts_with(kPure))
            refuse("URI", "not urn:epc:id:SCHEME:... or urn:epc:tag:SCHEME-96:...");
        std::string_view rest = uri.substr(tag ? kTag.size() : kPure.size());
        const size_t colon = rest.find(':');
        if (colon == std::string_view::npos) refuse("URI", "no scheme");
        std::string_view scheme = rest.substr(0, colon);
        std::string_view body = rest.substr(colon + 1);
        if (tag) {
            if (!scheme.ends_with("-96") || !known_scheme(scheme.substr(0, scheme.size() - 3)))
                refuse("scheme", std::string(scheme) + " is not one of the 96-bit encodings");
            scheme.remove_suffix(3);
            if (filter) refuse("filter", "a tag URI carries its own; leave --filter out");
            if (scheme != "gid") {
                const size_t dot = body.find('.');
                const std::string_view f = body.substr(0, dot);
                if (dot == std::string_view::npos || f.size() != 1 || f[0] < '0' || f[0] > '7')
                    refuse("filter", "a tag URI starts with its filter, 0 to 7");
                filter = f[0] - '0';
                body = body.substr(dot + 1);
            }
        } else if (!known_scheme(scheme)) {
            refuse("scheme", std::string(scheme) + " is not sgtin, sscc, sgln, grai, giai or gid");
        }
        if (scheme == "gid" && filter && !tag) refuse("filter", "GID-96 has none");
        const int f = filter.value_or(0);
        if (f < 0 || f > 7) refuse("filter", std::to_string(f) + " is not 0 to 7");
        return {encode(scheme, body, f), {}};
    } catch (const Refused& r) {
        return {{}, r.why()};
    }
}

}  // namespace tagwright::protocol
