// Commissioning tags one at a time: the serial template, the log of what was
// written (one CSV row a tag, the TID its key) and the lock that guards the
// written EPC.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tagwright::session {

// A pure-identity URI with "{serial}" for its serial part:
// "urn:epc:id:sgtin:0614141.812345.{serial}", "urn:epc:id:sscc:0614141.{serial}".
struct SerialTemplate {
    std::string before, after;  // the text around {serial}
    int width = 0;              // digits a serial is padded to (SSCC), 0 for none
};

// Empty with the reason in `why` when `text` is no such template; the fields
// around the serial are checked when a serial is encoded.
std::optional<SerialTemplate> parse_serial_template(std::string_view text, std::string* why);
std::string serial_uri(const SerialTemplate& t, uint64_t serial);

constexpr std::string_view kCommissionHeader = "time,serial,tid,old_epc,new_epc,uri,result";
constexpr std::string_view kCommissionOk = "ok";

struct CommissionRow {
    std::string time;  // ISO 8601, UTC
    uint64_t serial = 0;
    std::string tid, old_epc, new_epc, uri;
    std::string result;  // "ok", or what failed
};

// One line of the log, CR LF not included; fields with a comma, quote or
// line break are quoted.
std::string commission_csv_line(const CommissionRow& row);

// What a log holds so far.
struct CommissionLog {
    std::map<std::string, std::string> commissioned;  // TID (upper case) -> URI, rows "ok"
    std::optional<uint64_t> highest_serial;           // of every row, failed ones too
};

// Reads a log's text: empty, or the header and rows. False with
// "line N: why" when it is not such a log.
bool parse_commission_log(std::string_view text, CommissionLog& log, std::string* why);

// The access password from its file: 1 to 8 hex digits on the first line,
// padded to 8 and in upper case. Zero is refused (a tag with password zero is
// always open). The reason never holds the file's text.
std::optional<std::string> parse_access_password(std::string_view file_text, std::string* why);

// Lock mask and action (3 hex digits each) that guard the EPC bank against
// writes without the password, and the access password against reading and
// writing (an open password could be rewritten to unlock the EPC);
// `permanent` locks the EPC bank for good.
struct LockCommand {
    std::string mask, action;
};
LockCommand commission_lock(bool permanent);

}  // namespace tagwright::session
