#include "settings_file_commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <utility>
#include <vector>

#include "outcome.h"
#include "platform/system.h"
#include "platform/user_file.h"
#include "setting_blocks.h"
#include "settings_folder.h"
#include "tmx/frame/number_field.h"
#include "tmx_files/settings_file.h"

namespace tmx::cli {

namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr uint64_t kMaxSettingsFileBytes = 64 * 1024;

// The identifier format and the Read page's data shift are the same two
// bytes of the reader: each name's value is the other's too.
constexpr std::pair<const char*, const char*> kSameByte[] = {
    {"uid_bit_shift", "data_bit_shift"},
    {"uid_byte_shift", "data_byte_shift"},
};

using Values = std::vector<std::pair<std::string, std::string>>;

Values setting_values(const AllSettings& s) {
    Values out;
    for (const auto& line : format_settings(s)) {
        const size_t eq = line.find('=');
        out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

Values block_values(const AllSettings& s, Block b) {
    Values out;
    for (auto& v : setting_values(s))
        if (setting_block(v.first) == b) out.push_back(std::move(v));
    return out;
}

// Applies a value checked already (by the file's rules or check_set).
void apply_value(AllSettings& s, const std::string& name, const std::string& value) {
    std::string error;
    if (auto c = parse_change(name + "=" + value, error)) apply_change(s, *c);
}

// The value as `settings` prints it ("0x05" and "5" are both "5").
std::string printed_value(const std::string& name, const std::string& value) {
    AllSettings s;
    apply_value(s, name, value);
    for (auto& v : setting_values(s))
        if (v.first == name) return v.second;
    return value;
}

files::SettingsFileRules settings_rules() {
    files::SettingsFileRules rules;
    for (Block b : all_blocks()) {
        files::SettingsGroup group{block_title(b), {}};
        for (const auto& name : setting_names())
            if (setting_block(name) == b) group.names.push_back(name);
        rules.groups.push_back(std::move(group));
    }
    rules.value_problem = [](const std::string& name, const std::string& value) {
        std::string error;
        return parse_change(name + "=" + value, error) ? std::string() : error;
    };
    return rules;
}

// The file read and checked: its form and values, and the settings that
// share a byte giving it one value. The error names the file and the line.
std::optional<std::string> load_settings_file(const std::string& path, files::SettingsFile& out) {
    const platform::UserFileRead read = platform::read_user_file(path, kMaxSettingsFileBytes);
    if (!read.ok())
        return "cannot read the settings file " + path + ": " +
               platform::user_file_error_text(read);
    const files::SettingsFileRead r = files::read_settings_file(
        std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
        settings_rules());
    if (!r.file)
        return path + (r.error.rfind("line ", 0) == 0 ? " " : ": ") + r.error + "; nothing sent";
    for (const auto& [one, other] : kSameByte) {
        const files::SettingValue *a = nullptr, *b = nullptr;
        for (const auto& v : r.file->values) {
            if (v.name == one) a = &v;
            if (v.name == other) b = &v;
        }
        if (a && b && printed_value(a->name, a->value) != printed_value(b->name, b->value))
            return path + " line " + std::to_string(b->line) + ": " + b->name + "=" + b->value +
                   " is the reader's same byte as " + a->name + "=" + a->value + " on line " +
                   std::to_string(a->line) + "; give both one value; nothing sent";
    }
    out = *r.file;
    return std::nullopt;
}

// The first value of `s` that `set` could not take back ("format=?": the
// reader's value is outside its list).
std::optional<std::string> unsettable_value(const AllSettings& s) {
    for (const auto& [name, value] : setting_values(s)) {
        std::string error;
        if (!parse_change(name + "=" + value, error)) return name + "=" + value;
    }
    return std::nullopt;
}

files::SettingsOrigin origin_of(const TmxLink& link) {
    const VersionInfo& v = link.version();
    // Characters 17 to 20 of the version text name the firmware.
    const std::string firmware = v.text.size() >= 20 ? trim(v.text.substr(16, 4)) : std::string();
    return {v.model, firmware, link.identifier()};
}

std::string settings_text(const TmxLink& link, const AllSettings& s) {
    std::vector<files::SettingValue> values;
    for (auto& [name, value] : setting_values(s)) values.push_back({name, value, 0});
    return files::write_settings_file(origin_of(link), values);
}

// Reads every block into `s`; the first that did not come, if one did not.
std::optional<Block> read_all(TmxLink& link, AllSettings& s) {
    for (Block b : all_blocks())
        if (!read_setting_block(link, b, s)) return b;
    return std::nullopt;
}

std::string titles(const std::vector<Block>& blocks) {
    std::string out;
    for (Block b : blocks) out += (out.empty() ? "" : ", ") + std::string(block_title(b));
    return out.empty() ? "none" : out;
}

// The UART speed goes last: a reader that takes a new speed at once would
// hear the blocks after it at the old one.
const std::vector<Block>& write_order() {
    static const std::vector<Block> k = [] {
        std::vector<Block> v;
        for (Block b : all_blocks())
            if (b != Block::Uart) v.push_back(b);
        v.push_back(Block::Uart);
        return v;
    }();
    return k;
}

struct Writes {
    std::vector<Block> written;
    std::vector<Block> not_written;  // the one that failed, then those not tried
    std::string problem;             // why the first of not_written failed
};

// Writes each block in which `wanted` differs from `now`, with a line
// "name=value (was old)" per value that changes; the reader's reply must
// hold the values written. Stops at the first block the reader does not
// take.
Writes write_differences(TmxLink& link, const AllSettings& now, const AllSettings& wanted,
                         std::ostream& out) {
    Writes w;
    for (Block b : write_order()) {
        const Values before = block_values(now, b), want = block_values(wanted, b);
        if (before == want) continue;
        if (!w.problem.empty()) {
            w.not_written.push_back(b);
            continue;
        }
        for (size_t i = 0; i < want.size(); ++i)
            if (want[i].second != before[i].second)
                out << want[i].first << "=" << want[i].second << " (was " << before[i].second
                    << ")\n";
        AllSettings taken = wanted;
        const bool ok = write_setting_block(link, b, taken);
        const Values took = block_values(taken, b);
        if (ok && took == want) {
            w.written.push_back(b);
            continue;
        }
        w.not_written.push_back(b);
        w.problem = std::string("the reader did not take the ") + block_title(b) + " settings";
        if (ok)
            for (size_t i = 0; i < want.size(); ++i)
                if (took[i].second != want[i].second) {
                    w.problem += " (it kept " + took[i].first + "=" + took[i].second + ")";
                    break;
                }
    }
    out.flush();
    return w;
}

std::string written_and_not(const Writes& w) {
    return "written: " + titles(w.written) + "; not written: " + titles(w.not_written);
}

// A name for the saved file from the reader's identifier: only letters,
// digits and '-' of it, so no text of the reader can reach another folder.
std::string file_name_part(const std::string& identifier) {
    std::string out;
    for (char c : identifier) {
        const bool keep =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        out.push_back(keep ? c : '_');
    }
    return out.empty() ? "reader" : out;
}

std::string time_stamp() {
    const std::tm t = platform::local_time(std::time(nullptr));
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

}  // namespace

std::optional<int> save_settings_file(Context& ctx, const AllSettings& s, bool complete) {
    const std::string& path = ctx.in.save;
    if (!complete) {
        say(path + " not written: not every setting was read");
        return report(false, ctx.link, kExitNoReply);
    }
    if (auto bad = unsettable_value(s)) {
        say(path + " not written: the reader's " + *bad + " is no value set could take back");
        return report(false, ctx.link, kExitReaderError);
    }
    // Replaced only once the new file is whole.
    if (!platform::write_user_file(path, settings_text(ctx.link, s))) {
        say("cannot write " + path + ": " + std::strerror(errno));
        return report(false, ctx.link, kExitNoReply);
    }
    return std::nullopt;
}

std::optional<int> check_set_from(Invocation& in) {
    files::SettingsFile file;
    if (auto error = load_settings_file(in.from, file)) return refuse(*error);
    return std::nullopt;
}

int run_set_from(Context& ctx) {
    files::SettingsFile file;
    // Read again: the file may have changed since it was checked.
    if (auto error = load_settings_file(ctx.in.from, file)) {
        say(*error);
        return report(false, ctx.link, kExitRefused);
    }
    const std::string model = ctx.link.version().model;
    if (!ctx.in.any_model && trim(file.origin.model) != model) {
        say(ctx.in.from + " was saved from a " + quoted_input(file.origin.model) +
            " reader, this one is " + quoted_input(model) +
            ": nothing written (--any-model applies it anyway)");
        return report(false, ctx.link, kExitRefused);
    }
    AllSettings now;
    if (auto failed = read_all(ctx.link, now)) {
        say(std::string("the ") + block_title(*failed) +
            " settings could not be read: nothing written");
        return report(false, ctx.link);
    }
    AllSettings wanted = now;
    for (const auto& v : file.values) apply_value(wanted, v.name, v.value);
    // The command line wins, for both names of a shared byte.
    for (const auto& text : ctx.in.words) {
        const size_t eq = text.find('=');
        const std::string name = text.substr(0, eq), value = text.substr(eq + 1);
        apply_value(wanted, name, value);
        for (const auto& [one, other] : kSameByte) {
            if (name == one) apply_value(wanted, other, value);
            if (name == other) apply_value(wanted, one, value);
        }
    }
    const Writes w = write_differences(ctx.link, now, wanted, std::cout);
    if (!w.problem.empty()) {
        say(w.problem);
        say(written_and_not(w));
        return report(false, ctx.link);
    }
    if (w.written.empty())
        std::cout << "nothing to write: the reader has these settings already\n";
    else
        std::cout << "written: " << titles(w.written) << "\n";
    return report(true, ctx.link);
}

std::string KeptSettings::save(Context& ctx, std::ostream& out) {
    failure_code_ = kExitNoReply;
    if (auto failed = read_all(ctx.link, before_)) {
        failure_code_ = cli::failure_code(ctx.link);
        return std::string("--keep-settings: the ") + block_title(*failed) +
               " settings could not be read; nothing upgraded";
    }
    if (auto bad = unsettable_value(before_)) {
        failure_code_ = kExitReaderError;
        return "--keep-settings: the reader's " + *bad +
               " is no value set could take back; nothing upgraded";
    }
    std::string problem;
    const auto folder = settings_folder(problem);
    if (!folder) return "--keep-settings: " + problem + "; nothing upgraded";
    path_ =
        *folder + "/tmx410b-" + file_name_part(ctx.link.identifier()) + "-" + time_stamp() + ".txt";
    if (!platform::write_user_file(path_, settings_text(ctx.link, before_)))
        return "--keep-settings: cannot write " + path_ + ": " + std::strerror(errno) +
               "; nothing upgraded";
    out << "settings saved to " << path_ << std::endl;
    return {};
}

std::string KeptSettings::restore(Context& ctx, std::ostream& out) {
    const std::string keep_note =
        "; the settings from before the upgrade are in " + path_ + " (set --from " + path_ + ")";
    AllSettings after;
    if (auto failed = read_all(ctx.link, after)) {
        failure_code_ = cli::failure_code(ctx.link);
        return std::string("the ") + block_title(*failed) +
               " settings could not be read after the upgrade" + keep_note;
    }
    const Writes w = write_differences(ctx.link, after, before_, out);
    if (!w.problem.empty()) {
        failure_code_ = cli::failure_code(ctx.link);
        return w.problem + "; " + written_and_not(w) + keep_note;
    }
    if (w.written.empty())
        out << "settings: the upgrade changed none" << std::endl;
    else
        out << "settings: the upgrade changed " << titles(w.written) << "; written back"
            << std::endl;
    return {};
}

}  // namespace tmx::cli
