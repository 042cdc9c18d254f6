// Reader settings files: a header line naming the reader they were saved
// from, then one "name=value" line per setting. The names and their values
// belong to the caller (the rules below); this file knows only the form, so
// that a file that is not a settings file is refused by its line before
// anything uses it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tmx::files {

// The reader a file was saved from, as its version and identifier named it.
struct SettingsOrigin {
    std::string model;       // "TMX-410B KEY"
    std::string firmware;    // "0172"
    std::string identifier;  // "TMX410B200001234"

    bool operator==(const SettingsOrigin&) const = default;
};

struct SettingValue {
    std::string name;
    std::string value;
    int line = 0;  // in the file it was read from; 0 when not read

    bool operator==(const SettingValue&) const = default;
};

// Settings written and read together; a file must hold every name of
// every group, once.
struct SettingsGroup {
    std::string title;  // "USB mode"
    std::vector<std::string> names;
};

struct SettingsFileRules {
    std::vector<SettingsGroup> groups;
    // Why `value` is not a value of `name` ("key_delay takes a whole number
    // from 0 to 255"); empty when it is one.
    std::function<std::string(const std::string& name, const std::string& value)> value_problem;
};

struct SettingsFile {
    SettingsOrigin origin;
    std::vector<SettingValue> values;  // in file order
};

struct SettingsFileRead {
    std::optional<SettingsFile> file;
    // "line 4: unknown setting 'delay'", "line 1: ...", or for a name that
    // is missing "the USB mode settings are incomplete: no key_delay line".
    std::string error;
};

// The header line (without its line end):
// # tmx410b settings model="TMX-410B KEY" firmware="0172" identifier="..."
std::string settings_header(const SettingsOrigin& origin);

// The header, then "name=value" per value, each line ending in "\n".
std::string write_settings_file(const SettingsOrigin& origin,
                                const std::vector<SettingValue>& values);

// The first line must be the header. After it: "name=value" lines (blanks
// around either part are dropped), blank lines, and lines starting with
// '#'; lines may end in CR LF. Refused, naming the line, for a line that is
// not NAME=VALUE, an unknown name, a name given twice or a value the rules
// refuse; and for a name of the rules that no line gives. Texts of the file
// in the error are quoted with control bytes as \xNN.
SettingsFileRead read_settings_file(std::string_view text, const SettingsFileRules& rules);

// `text` in single quotes, printable ASCII as it is and every other byte as
// \xNN, cut after 32 characters: safe to show on a terminal.
std::string quoted_text(std::string_view text);

}  // namespace tmx::files
