#include "report_descriptor.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace platform::hid {

namespace {

enum ItemType { kMain = 0, kGlobal = 1, kLocal = 2 };
enum MainTag {
    kInput = 0x8,
    kOutput = 0x9,
    kFeature = 0xB,
    kCollection = 0xA,
    kEndCollection = 0xC
};
enum GlobalTag {
    kUsagePage = 0x0,
    kReportSize = 0x7,
    kReportId = 0x8,
    kReportCount = 0x9,
    kPush = 0xA,
    kPop = 0xB
};
enum LocalTag { kUsage = 0x0 };

struct Globals {
    uint32_t usage_page = 0;
    uint32_t report_size = 0;
    uint32_t report_count = 0;
    uint32_t report_id = 0;
};

// The longest report in bytes with its identifier byte, or nothing when it
// is longer than the system's HID class reports (a 16-bit length).
std::optional<uint32_t> bytes_for(const std::map<uint32_t, uint64_t>& bits_by_id) {
    uint64_t longest = 0;
    for (const auto& [id, bits] : bits_by_id)
        longest = std::max(longest, bits / 8 + (bits % 8 != 0));
    if (longest == 0) return 0;
    if (longest + 1 > kMaxReportLength) return std::nullopt;
    return static_cast<uint32_t>(longest + 1);
}

// Field sizes come from the device: the sum stops at the top instead of
// wrapping round to a small length.
void add_bits(uint64_t& total, uint64_t bits) {
    total = bits > UINT64_MAX - total ? UINT64_MAX : total + bits;
}

}  // namespace

bool parse_report_descriptor(const uint8_t* d, size_t length, Capabilities& out) {
    out = {};
    Globals g;
    std::vector<Globals> stack;
    std::vector<uint32_t> usages;
    std::map<uint32_t, uint64_t> bits[3];  // input, output, feature by report id
    int depth = 0;
    bool have_top = false;
    size_t at = 0;
    while (at < length) {
        uint8_t prefix = d[at];
        if (prefix == 0xFE) {  // long item: size in the next byte, never used for reports
            if (at + 1 >= length) return false;
            at += 3 + d[at + 1];
            continue;
        }
        size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
        if (at + 1 + size > length) return false;
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(d[at + 1 + i]) << (8 * i);
        int type = (prefix >> 2) & 3;
        int tag = prefix >> 4;
        at += 1 + size;
        if (type == kGlobal) {
            switch (tag) {
                case kUsagePage:
                    g.usage_page = value;
                    break;
                case kReportSize:
                    g.report_size = value;
                    break;
                case kReportId:
                    g.report_id = value;
                    break;
                case kReportCount:
                    g.report_count = value;
                    break;
                case kPush:
                    stack.push_back(g);
                    break;
                case kPop:
                    if (stack.empty()) return false;
                    g = stack.back();
                    stack.pop_back();
                    break;
                default:
                    break;
            }
        } else if (type == kLocal) {
            // A 4-byte usage carries its own page in the upper half.
            if (tag == kUsage) usages.push_back(size == 4 ? value : (g.usage_page << 16) | value);
        } else if (type == kMain) {
            uint64_t field_bits = static_cast<uint64_t>(g.report_size) * g.report_count;
            switch (tag) {
                case kInput:
                    add_bits(bits[0][g.report_id], field_bits);
                    break;
                case kOutput:
                    add_bits(bits[1][g.report_id], field_bits);
                    break;
                case kFeature:
                    add_bits(bits[2][g.report_id], field_bits);
                    break;
                case kCollection:
                    if (depth == 0 && !have_top) {
                        uint32_t usage = usages.empty() ? 0 : usages.front();
                        out.usage_page = static_cast<uint16_t>(usage >> 16);
                        out.usage = static_cast<uint16_t>(usage & 0xFFFF);
                        have_top = true;
                    }
                    ++depth;
                    break;
                case kEndCollection:
                    if (depth == 0) return false;
                    --depth;
                    break;
                default:
                    break;
            }
            usages.clear();
        }
    }
    const auto input = bytes_for(bits[0]);
    const auto output = bytes_for(bits[1]);
    const auto feature = bytes_for(bits[2]);
    if (!input || !output || !feature) return false;
    out.input_report_length = *input;
    out.output_report_length = *output;
    out.feature_report_length = *feature;
    return have_top;
}

}  // namespace platform::hid
