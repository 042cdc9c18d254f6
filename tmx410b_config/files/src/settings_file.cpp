#include "tmx_files/settings_file.h"

#include <cstdio>
#include <map>

#include "tmx_files/delimited_text.h"
#include "tmx_files/text_numbers.h"

namespace tmx::files {

namespace {

constexpr std::string_view kMarker = "tmx410b settings";

std::string hex_escape(unsigned char c) {
    char out[8];
    std::snprintf(out, sizeof out, "\\x%02X", c);
    return out;
}

// A header value: quotes and backslashes escaped, anything unprintable as
// \xNN, so the header stays one line of text whatever the reader sent.
std::string quoted_value(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c < 0x20 || c >= 0x7F) {
            out += hex_escape(c);
        } else {
            out.push_back(ch);
        }
    }
    return out + "\"";
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// key="value" pairs after the marker; nothing when the line is no header.
std::optional<std::map<std::string, std::string>> parse_header(std::string_view line) {
    if (line.empty() || line[0] != '#') return std::nullopt;
    line = trim(line.substr(1));
    if (line.substr(0, kMarker.size()) != kMarker) return std::nullopt;
    line.remove_prefix(kMarker.size());
    std::map<std::string, std::string> fields;
    size_t i = 0;
    while (true) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == line.size()) break;
        const size_t eq = line.find('=', i);
        if (eq == std::string_view::npos || eq + 1 >= line.size() || line[eq + 1] != '"')
            return std::nullopt;
        const std::string key(line.substr(i, eq - i));
        if (key.empty() || key.find(' ') != std::string::npos) return std::nullopt;
        std::string value;
        size_t j = eq + 2;
        for (;; ++j) {
            if (j >= line.size()) return std::nullopt;  // no closing quote
            const char c = line[j];
            if (c == '"') break;
            if (c != '\\') {
                value.push_back(c);
                continue;
            }
            if (++j >= line.size()) return std::nullopt;
            if (line[j] == '"' || line[j] == '\\') {
                value.push_back(line[j]);
            } else if (line[j] == 'x' && j + 2 < line.size() && hex_digit(line[j + 1]) >= 0 &&
                       hex_digit(line[j + 2]) >= 0) {
                value.push_back(
                    static_cast<char>(hex_digit(line[j + 1]) * 16 + hex_digit(line[j + 2])));
                j += 2;
            } else {
                return std::nullopt;
            }
        }
        if (!fields.emplace(key, value).second) return std::nullopt;
        i = j + 1;
    }
    if (!fields.count("model")) return std::nullopt;
    return fields;
}

std::string at_line(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

}  // namespace

std::string quoted_text(std::string_view text) {
    constexpr size_t kShown = 32;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F)
            out.push_back(static_cast<char>(c));
        else
            out += hex_escape(c);
    }
    if (text.size() > kShown) out += "...";
    return "'" + out + "'";
}

std::string settings_header(const SettingsOrigin& origin) {
    return "# " + std::string(kMarker) + " model=" + quoted_value(origin.model) +
           " firmware=" + quoted_value(origin.firmware) +
           " identifier=" + quoted_value(origin.identifier);
}

std::string write_settings_file(const SettingsOrigin& origin,
                                const std::vector<SettingValue>& values) {
    std::string out = settings_header(origin) + "\n";
    for (const auto& v : values) out += v.name + "=" + v.value + "\n";
    return out;
}

SettingsFileRead read_settings_file(std::string_view text, const SettingsFileRules& rules) {
    SettingsFileRead result;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
    const std::vector<std::string> lines = split_lines(text);

    const auto header = lines.empty() ? std::nullopt : parse_header(trim(lines[0]));
    if (!header) {
        result.error = at_line(1, "not a settings file: the first line is not the header '# " +
                                      std::string(kMarker) +
                                      " model=\"...\" ...' that settings "
                                      "--save writes");
        return result;
    }
    SettingsFile file;
    auto field = [&](const char* key) {
        const auto it = header->find(key);
        return it == header->end() ? std::string() : it->second;
    };
    file.origin = {field("model"), field("firmware"), field("identifier")};

    std::map<std::string, const SettingsGroup*> group_of;
    for (const auto& g : rules.groups)
        for (const auto& n : g.names) group_of[n] = &g;
    std::map<std::string, int> seen;  // name -> its line

    for (size_t i = 1; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string_view line = trim(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        const std::string name(trim(line.substr(0, eq == std::string_view::npos ? 0 : eq)));
        if (eq == std::string_view::npos || name.empty()) {
            result.error = at_line(number, quoted_text(line) + " is not NAME=VALUE");
            return result;
        }
        const std::string value(trim(line.substr(eq + 1)));
        if (!group_of.count(name)) {
            result.error = at_line(number, "unknown setting " + quoted_text(name));
            return result;
        }
        if (const auto before = seen.find(name); before != seen.end()) {
            result.error = at_line(
                number, name + " again (first on line " + std::to_string(before->second) + ")");
            return result;
        }
        if (rules.value_problem) {
            const std::string problem = rules.value_problem(name, value);
            if (!problem.empty()) {
                result.error = at_line(number, problem);
                return result;
            }
        }
        seen[name] = number;
        file.values.push_back({name, value, number});
    }

    for (const auto& g : rules.groups)
        for (const auto& n : g.names)
            if (!seen.count(n)) {
                result.error = "the " + g.title + " settings are incomplete: no " + n + " line";
                return result;
            }
    result.file = std::move(file);
    return result;
}

}  // namespace tmx::files
