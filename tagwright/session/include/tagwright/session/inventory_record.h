// What one inventory cycle yields for people and machines: one record per
// tag seen in the cycle, with the tag's count in the counted table so far.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"
#include "tagwright/protocol/tag_table.h"

namespace tagwright::session {

struct InventoryRecord {
    std::string time;       // when the cycle's reply was read: 2026-12-31T12:00:00.123Z
    uint64_t cycle = 0;     // from 1
    std::string port;       // as `info` shows it: COM7
    std::string reader_id;  // the reader's ID without its line ends
    std::string tag;        // the counted table's text: U3000E20000172211006612345601
    std::string pc;         // the 4 hex digits of the PC word; empty when the tag has none
    std::string epc;        // the EPC words the PC announces, hex
    uint64_t count = 0;     // the tag's count so far
    // inventory --decode: the EPC's pure-identity URI, empty when it has
    // none; without --decode the records have no uri field at all.
    std::optional<std::string> uri = {};
};

// ISO 8601 in UTC with milliseconds: 2026-12-31T12:00:00.123Z.
std::string iso8601_utc(const platform::SystemTime& when);

// The reader identifier reply without the line feeds and carriage returns
// around it; what is inside is kept as sent.
std::string reader_id_text(std::string_view reply);

// The PC word and the EPC it announces, read from a tag text ("U", 4 hex
// digits of PC, then the EPC): the PC's top five bits give the EPC's length
// in words. A tag text shorter than announced gives the hex digits it has;
// one without 4 hex digits after its "U" gives neither.
struct PcAndEpc {
    std::string pc;
    std::string epc;
};
PcAndEpc split_pc_and_epc(std::string_view tag);

// What every record of one cycle shares.
struct CycleStamp {
    std::string time;
    uint64_t cycle = 0;
    std::string port;
    std::string reader_id;
};

// One record per distinct tag of the cycle, in the order the reply first
// named them. `touched` are the row indices that TagTable::merge_reply gave
// for the cycle's reply; counts are read from `table` after the merge.
std::vector<InventoryRecord> cycle_records(const CycleStamp& stamp, const protocol::TagTable& table,
                                           const std::vector<std::size_t>& touched);

}  // namespace tagwright::session
