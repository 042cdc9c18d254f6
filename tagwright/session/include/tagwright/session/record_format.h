// Inventory records as text: CSV (RFC 4180) and JSON lines. Both hold any
// byte a reader may send (a comma, quote, backslash, line break or control
// byte in a reader ID) without changing the shape of a line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tagwright/session/inventory_record.h"

namespace tagwright::session {

enum class RecordFormat { Table, Csv, Jsonl };

// "table", "csv" or "jsonl"; nothing for any other name.
std::optional<RecordFormat> parse_record_format(std::string_view name);

// "time,cycle,port,reader_id,tag,pc,epc,count" (and ",uri" for decoded
// records) and its line end (LF: a line-oriented tool reads the last field
// without a CR stuck to it).
std::string csv_header_line(bool with_uri = false);
// One record as a CSV line with its line end (LF, as the header).
std::string csv_line(const InventoryRecord& record);
// A field as CSV holds it: quoted, with inner quotes doubled, when it holds
// a comma, quote, control byte or space at either end; else as it is. A
// field that begins with =, +, -, @, tab or CR gets a leading apostrophe,
// so that a spreadsheet shows it as text instead of running it as a formula.
std::string csv_field(std::string_view text);

// One record as a JSON object on one line, without a line end; the keys in
// the order of the CSV header, cycle and count as numbers.
std::string json_object(const InventoryRecord& record);
// A JSON string with its quotes. Quote, backslash and control bytes are
// escaped; valid UTF-8 is kept; a byte that is not part of valid UTF-8
// stands for the character of the same number (\u00XX), so the text stays
// valid JSON whatever the reader sent.
std::string json_string(std::string_view text);

// The text of one cycle's records in `format` (CSV or JSON lines), one line
// per record; empty for the table.
std::string format_records(RecordFormat format, const std::vector<InventoryRecord>& records);

}  // namespace tagwright::session
