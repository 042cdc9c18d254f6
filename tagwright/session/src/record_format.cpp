#include "tagwright/session/record_format.h"

#include <cstdio>

#include "tagwright/protocol/utf8.h"

namespace tagwright::session {

namespace {

bool is_control(unsigned char u) {
    return u < 0x20 || u == 0x7F;
}

void append_unicode_escape(std::string& out, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", value);
    out += text;
}

}  // namespace

std::optional<RecordFormat> parse_record_format(std::string_view name) {
    if (name == "table") return RecordFormat::Table;
    if (name == "csv") return RecordFormat::Csv;
    if (name == "jsonl") return RecordFormat::Jsonl;
    return std::nullopt;
}

std::string csv_header_line(bool with_uri) {
    return with_uri ? "time,cycle,port,reader_id,tag,pc,epc,count,uri\n"
                    : "time,cycle,port,reader_id,tag,pc,epc,count\n";
}

std::string csv_field(std::string_view field) {
    std::string guarded;
    if (!field.empty() &&
        std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos)
        guarded = "'" + std::string(field);
    const std::string_view text = guarded.empty() ? field : std::string_view(guarded);
    bool quote = !text.empty() && (text.front() == ' ' || text.back() == ' ');
    for (const char c : text) {
        if (c == ',' || c == '"' || is_control(static_cast<unsigned char>(c))) quote = true;
    }
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string csv_line(const InventoryRecord& r) {
    std::string line;
    line += csv_field(r.time) + ',';
    line += std::to_string(r.cycle) + ',';
    line += csv_field(r.port) + ',';
    line += csv_field(r.reader_id) + ',';
    line += csv_field(r.tag) + ',';
    line += csv_field(r.pc) + ',';
    line += csv_field(r.epc) + ',';
    line += std::to_string(r.count);
    if (r.uri) line += ',' + csv_field(*r.uri);
    line += '\n';
    return line;
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            if (const std::size_t n = protocol::utf8_sequence(text.substr(i)); n > 0) {
                out.append(text.substr(i, n));
                i += n;
            } else {
                append_unicode_escape(out, u);
                ++i;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (is_control(u))
                    append_unicode_escape(out, u);
                else
                    out += c;
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string json_object(const InventoryRecord& r) {
    std::string o = "{\"time\":" + json_string(r.time);
    o += ",\"cycle\":" + std::to_string(r.cycle);
    o += ",\"port\":" + json_string(r.port);
    o += ",\"reader_id\":" + json_string(r.reader_id);
    o += ",\"tag\":" + json_string(r.tag);
    o += ",\"pc\":" + json_string(r.pc);
    o += ",\"epc\":" + json_string(r.epc);
    o += ",\"count\":" + std::to_string(r.count);
    if (r.uri) o += ",\"uri\":" + json_string(*r.uri);
    o += '}';
    return o;
}

std::string format_records(RecordFormat format, const std::vector<InventoryRecord>& records) {
    std::string text;
    for (const InventoryRecord& r : records) {
        if (format == RecordFormat::Csv) text += csv_line(r);
        if (format == RecordFormat::Jsonl) text += json_object(r) + '\n';
    }
    return text;
}

}  // namespace tagwright::session
