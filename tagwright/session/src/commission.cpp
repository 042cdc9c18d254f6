#include "tagwright/session/commission.h"

#include <vector>

namespace tagwright::session {

namespace {

constexpr std::string_view kSerial = "{serial}";

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

bool decimal(std::string_view text, uint64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

std::string quoted(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The fields of one CSV line; empty when a quote is left open.
std::optional<std::vector<std::string>> csv_fields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool in_quotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (in_quotes) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                in_quotes = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            in_quotes = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (in_quotes) return std::nullopt;
    return fields;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

std::optional<SerialTemplate> parse_serial_template(std::string_view text, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<SerialTemplate> {
        if (why) *why = "template: " + reason;
        return std::nullopt;
    };
    constexpr std::string_view kPure = "urn:epc:id:";
    if (!text.starts_with(kPure)) return fail("not a pure-identity URI (urn:epc:id:...)");
    const size_t at = text.find(kSerial);
    if (at == std::string_view::npos) return fail("holds no {serial}");
    if (text.find(kSerial, at + 1) != std::string_view::npos) return fail("holds {serial} twice");
    const std::string_view rest = text.substr(kPure.size());
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return fail("names no scheme");
    const std::string_view scheme = rest.substr(0, colon);
    const std::vector<std::string_view> parts = split(rest.substr(colon + 1), '.');
    if (parts.back() != kSerial) return fail("{serial} must be the whole last part");
    SerialTemplate t;
    t.before = std::string(text.substr(0, at));
    t.after = std::string(text.substr(at + kSerial.size()));
    // The SSCC's serial reference has a fixed number of digits: those the
    // company prefix leaves of 17.
    if (scheme == "sscc" && parts.size() == 2 && parts[0].size() >= 6 && parts[0].size() <= 12)
        t.width = 17 - static_cast<int>(parts[0].size());
    return t;
}

std::string serial_uri(const SerialTemplate& t, uint64_t serial) {
    std::string digits = std::to_string(serial);
    if (static_cast<int>(digits.size()) < t.width)
        digits.insert(0, static_cast<size_t>(t.width) - digits.size(), '0');
    return t.before + digits + t.after;
}

std::string commission_csv_line(const CommissionRow& row) {
    return quoted(row.time) + "," + std::to_string(row.serial) + "," + quoted(row.tid) + "," +
           quoted(row.old_epc) + "," + quoted(row.new_epc) + "," + quoted(row.uri) + "," +
           quoted(row.result);
}

bool parse_commission_log(std::string_view text, CommissionLog& log, std::string* why) {
    log = {};
    if (text.empty()) return true;
    std::vector<std::string_view> lines = split(text, '\n');
    if (lines.back().empty()) lines.pop_back();  // the end of the last line
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        if (line.ends_with('\r')) line.remove_suffix(1);
        auto fail = [&](const std::string& reason) {
            if (why) *why = "line " + std::to_string(n + 1) + ": " + reason;
            return false;
        };
        if (n == 0) {
            if (line != kCommissionHeader)
                return fail("not the header " + std::string(kCommissionHeader));
            continue;
        }
        const auto fields = csv_fields(line);
        if (!fields || fields->size() != 7) return fail("not 7 fields");
        uint64_t serial = 0;
        if (!decimal((*fields)[1], serial)) return fail("the serial is not a number");
        if (!log.highest_serial || serial > *log.highest_serial) log.highest_serial = serial;
        if ((*fields)[6] == kCommissionOk) log.commissioned[upper((*fields)[2])] = (*fields)[5];
    }
    return true;
}

std::optional<std::string> parse_access_password(std::string_view file_text, std::string* why) {
    std::string_view line = file_text.substr(0, file_text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    bool hex = !line.empty() && line.size() <= 8;
    bool zero = true;
    for (char c : line) {
        const bool digit =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        hex = hex && digit;
        zero = zero && c == '0';
    }
    if (!hex) {
        if (why) *why = "its first line is not 1 to 8 hex digits";
        return std::nullopt;
    }
    if (zero) {
        if (why) *why = "the password is zero, which leaves a tag open";
        return std::nullopt;
    }
    return upper(std::string(8 - line.size(), '0') + std::string(line));
}

LockCommand commission_lock(bool permanent) {
    // Two bits a field from the top (kill, access, EPC, TID, user): the
    // password lock, then the permanent lock. Access: 0x080; EPC: 0x020,
    // permanently 0x030.
    const char* bits = permanent ? "0B0" : "0A0";
    return {bits, bits};
}

}  // namespace tagwright::session
