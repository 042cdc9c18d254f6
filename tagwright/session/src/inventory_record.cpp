#include "tagwright/session/inventory_record.h"

#include <cstdio>
#include <unordered_set>

namespace tagwright::session {

namespace {

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

unsigned hex_value(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return static_cast<unsigned>(c - 'a' + 10);
}

}  // namespace

std::string iso8601_utc(const platform::SystemTime& t) {
    char text[64];  // room for any field value, though a clock gives only valid ones
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", unsigned{t.year},
                  unsigned{t.month}, unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute},
                  unsigned{t.second}, unsigned{t.milliseconds});
    return text;
}

std::string reader_id_text(std::string_view reply) {
    auto is_break = [](char c) { return c == '\r' || c == '\n'; };
    while (!reply.empty() && is_break(reply.front())) reply.remove_prefix(1);
    while (!reply.empty() && is_break(reply.back())) reply.remove_suffix(1);
    return std::string(reply);
}

PcAndEpc split_pc_and_epc(std::string_view tag) {
    if (!tag.empty() && tag.front() == 'U') tag.remove_prefix(1);
    if (tag.size() < 4) return {};
    unsigned pc = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!is_hex_digit(tag[i])) return {};
        pc = pc * 16 + hex_value(tag[i]);
    }
    PcAndEpc out;
    out.pc = std::string(tag.substr(0, 4));
    const std::size_t announced = (pc >> 11) * 4;
    const std::string_view rest = tag.substr(4);
    std::size_t digits = 0;
    while (digits < announced && digits < rest.size() && is_hex_digit(rest[digits])) ++digits;
    out.epc = std::string(rest.substr(0, digits));
    return out;
}

std::vector<InventoryRecord> cycle_records(const CycleStamp& stamp, const protocol::TagTable& table,
                                           const std::vector<std::size_t>& touched) {
    std::vector<InventoryRecord> records;
    std::unordered_set<std::size_t> seen;
    for (const std::size_t row_index : touched) {
        if (row_index >= table.size() || !seen.insert(row_index).second) continue;
        const protocol::TagRow& row = table.rows()[row_index];
        PcAndEpc parts = split_pc_and_epc(row.tag);
        records.push_back(InventoryRecord{stamp.time, stamp.cycle, stamp.port, stamp.reader_id,
                                          row.tag, std::move(parts.pc), std::move(parts.epc),
                                          row.count});
    }
    return records;
}

}  // namespace tagwright::session
