#include "reader_commands.h"

#include <algorithm>
#include <iostream>

#include "cli_host.h"
#include "connection.h"
#include "outcome.h"
#include "platform/serial_port_map.h"
#include "setting_blocks.h"
#include "settings_file_commands.h"
#include "settings_names.h"
#include "tmx/frame/console_text.h"
#include "tmx/frame/number_field.h"
#include "tmx/frame/operations.h"
#include "tmx/frame/uhf_text.h"

namespace tmx::cli {

namespace {

int bank_number(const std::string& text) {
    std::string l;
    for (char c : text) l.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (l == "1" || l == "epc") return 1;
    if (l == "2" || l == "tid") return 2;
    if (l == "3" || l == "user") return 3;
    return 0;
}

std::optional<int> check_bank(const Invocation& in) {
    if (!bank_number(in.bank))
        return refuse("BANK is epc, tid, user or 1-3, not '" + in.bank + "'");
    return std::nullopt;
}

std::vector<Change> parsed_changes(const Invocation& in) {
    std::vector<Change> changes;
    for (const auto& text : in.words) {
        std::string error;
        if (auto c = parse_change(text, error)) changes.push_back(*c);
    }
    return changes;
}

bool parse_frame(const std::vector<std::string>& tokens, Bytes& frame, std::string& error) {
    for (const auto& token : tokens) {
        auto hex = normalize_hex(token);
        if (!hex || hex->empty() || hex->size() % 2 != 0) {
            error = "'" + token + "' is not hex bytes";
            return false;
        }
        for (size_t i = 0; i < hex->size(); i += 2)
            frame.push_back(static_cast<uint8_t>(std::stoi(hex->substr(i, 2), nullptr, 16)));
    }
    if (frame.size() > kRequestBufferSize) {
        error = "a frame holds at most " + std::to_string(kRequestBufferSize) + " bytes";
        return false;
    }
    return true;
}

// Prints only what the reader reported: nothing for a reply that said
// nothing, the raw index for one outside the list (exit 5, never fitted to
// the list as the window's combo box does).
int power_or_band(Context& ctx, bool is_power) {
    const auto& names = is_power ? power_names() : band_names();
    // Bands are counted from 1 as the reader counts them.
    const int shown = is_power ? 0 : 1;
    const std::string what = is_power ? "power" : "band";
    std::optional<int> wanted;
    if (ctx.in.index) {
        wanted = static_cast<int>(*ctx.in.index) - shown;
        (is_power ? ops::set_power : ops::set_band)(ctx.link, *wanted);
    }
    const std::optional<int> reported =
        is_power ? ops::get_power_reported(ctx.link) : ops::get_band_reported(ctx.link);
    if (!reported) {
        if (wanted && answered(ctx.link))
            say("the reader did not take " + what + " " + std::to_string(*ctx.in.index));
        return report(false, ctx.link);
    }
    const int value = *reported;
    if (value < 0 || value >= static_cast<int>(names.size())) {
        std::cout << what << "=" << value + shown << "\n";
        say("the reader reported " + what + " " + std::to_string(value + shown) +
            ", which is not in the list " + std::to_string(shown) + "-" +
            std::to_string(static_cast<int>(names.size()) - 1 + shown));
        return report(false, ctx.link, kExitReaderError);
    }
    std::cout << what << "=" << value + shown << " (" << names[static_cast<size_t>(value)]
              << (is_power ? " dBm)" : ")") << "\n";
    if (wanted && value != *wanted) {
        say("the reader did not take " + what + " " + std::to_string(*ctx.in.index));
        return report(false, ctx.link, kExitReaderError);
    }
    return report(true, ctx.link);
}

}  // namespace

int run_ports(Context&) {
    std::cout << kUsbPortName << "\n";
    // A registered name is outside input: printed so it cannot drive the terminal.
    for (const auto& e : platform::serial::port_map())
        std::cout << escaped_text(e.port_name) << "\n";
    return kExitSuccess;
}

int run_info(Context& ctx) {
    const bool ok = ctx.link.connect();
    std::cout << ctx.host.status << "\n";
    if (!ok) return no_reader(ctx);
    return report(true, ctx.link);
}

int run_settings(Context& ctx) {
    AllSettings s;
    std::vector<Block> unread;
    for (Block b : all_blocks())
        if (!read_setting_block(ctx.link, b, s)) unread.push_back(b);
    for (const auto& line : format_settings(s, unread)) std::cout << line << "\n";
    if (!unread.empty())
        say(std::to_string(unread.size()) + " of " + std::to_string(all_blocks().size()) +
            " setting blocks could not be read (shown as ?)");
    if (!ctx.in.save.empty())
        if (auto rc = save_settings_file(ctx, s, unread.empty())) return *rc;
    // Not every setting came: the listing is incomplete, whatever the reason.
    return report(unread.empty(), ctx.link, kExitNoReply);
}

std::optional<int> check_set(Invocation& in) {
    if (in.words.empty() && in.from.empty()) {
        say("set takes NAME=VALUE... or --from FILE");
        return kExitUsage;
    }
    if (in.any_model && in.from.empty()) {
        say("--any-model goes with --from FILE");
        return kExitUsage;
    }
    for (const auto& text : in.words) {
        const size_t eq = text.find('=');
        if (eq == std::string::npos || eq == 0) {
            say(quoted_input(text) + " is not NAME=VALUE");
            return kExitUsage;
        }
        std::string error;
        if (!parse_change(text, error)) return refuse(error);
    }
    if (auto conflict = conflicting_changes(parsed_changes(in))) return refuse(*conflict);
    if (!in.from.empty()) return check_set_from(in);
    return std::nullopt;
}

// Reads each block a change is in, applies the changes, writes those
// blocks back: nothing else is read or written, so a silent part of the
// reader cannot stop a change to another.
int run_set(Context& ctx) {
    if (!ctx.in.from.empty()) return run_set_from(ctx);
    const std::vector<Change> changes = parsed_changes(ctx.in);
    std::vector<Block> blocks;
    for (Block b : all_blocks())
        if (std::any_of(changes.begin(), changes.end(),
                        [&](const Change& c) { return c.block == b; }))
            blocks.push_back(b);
    AllSettings s;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block b = blocks[i];
        // Power and band are a whole value each: nothing of them to keep.
        bool ok = b == Block::Power || b == Block::Band || read_setting_block(ctx.link, b, s);
        if (ok) {
            for (const auto& c : changes)
                if (c.block == b) apply_change(s, c);
            ok = write_setting_block(ctx.link, b, s);
        }
        if (ok) continue;
        // Cut part-way: the reader holds some of the changes and not others.
        if (blocks.size() > 1) {
            auto names = [&](size_t from, size_t to) {
                std::string list;
                for (size_t k = from; k < to; ++k) {
                    std::string settings;
                    for (const auto& c : changes)
                        if (c.block == blocks[k])
                            settings += (settings.empty() ? "" : ", ") + c.name;
                    list += (list.empty() ? "" : ", ") + std::string(block_name(blocks[k])) + " (" +
                            settings + ")";
                }
                return list.empty() ? std::string("none") : list;
            };
            say("written: " + names(0, i) + "; not written: " + names(i, blocks.size()));
        }
        return report(false, ctx.link);
    }
    return report(true, ctx.link);
}

int run_power(Context& ctx) {
    return power_or_band(ctx, true);
}

int run_band(Context& ctx) {
    return power_or_band(ctx, false);
}

int run_reboot(Context& ctx) {
    ops::reboot(ctx.link);
    // The window does not look at the reply; here it is what tells that a
    // reader took the command.
    return report(answered(ctx.link), ctx.link);
}

int run_defaults(Context& ctx) {
    return report(ops::factory_defaults(ctx.link), ctx.link);
}

std::optional<int> check_uhf_read(Invocation& in) {
    return check_bank(in);
}

int run_uhf_read(Context& ctx) {
    auto data = ops::uhf_read(ctx.link, bank_number(ctx.in.bank), static_cast<int>(*ctx.in.address),
                              static_cast<int>(*ctx.in.length));
    // Only hex digits reach the output: never bytes that could drive a terminal.
    if (data) std::cout << *data << "\n";
    return report(data.has_value(), ctx.link);
}

std::optional<int> check_uhf_write(Invocation& in) {
    if (auto rc = check_bank(in)) return rc;
    auto hex = normalize_hex(in.hex);
    if (!hex || hex->empty() || hex->size() % 4 != 0 || hex->size() > 32)
        return refuse("HEX must be 4 to 32 hex digits, a multiple of 4");
    in.hex = *hex;
    in.length = static_cast<int64_t>(hex->size() / 4);
    return std::nullopt;
}

int run_uhf_write(Context& ctx) {
    const int bank = bank_number(ctx.in.bank);
    const int address = static_cast<int>(*ctx.in.address);
    const int length = static_cast<int>(*ctx.in.length);
    if (!ops::uhf_write(ctx.link, bank, address, length, ctx.in.hex))
        return report(false, ctx.link);
    if (!ctx.in.verify) return report(true, ctx.link);
    const auto back = ops::uhf_read(ctx.link, bank, address, length);
    if (!back) {
        say("verify failed: the written words could not be read back");
        return report(false, ctx.link);
    }
    std::string upper = *back;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != ctx.in.hex) {
        std::cout << "verify failed: wrote " << ctx.in.hex << ", read " << upper << "\n";
        return report(false, ctx.link, kExitReaderError);
    }
    return report(true, ctx.link);
}

std::optional<int> check_send(Invocation& in) {
    Bytes frame;
    std::string error;
    if (!parse_frame(in.words, frame, error)) return refuse(error);
    return std::nullopt;
}

int run_send(Context& ctx) {
    Bytes frame;
    std::string error;
    parse_frame(ctx.in.words, frame, error);  // checked before connecting
    const bool ok = ops::send_request(ctx.link, frame, static_cast<uint32_t>(ctx.in.timeout_ms()),
                                      static_cast<int>(ctx.in.expect.value_or(0)));
    std::cout << render_request(frame).full << "\n";
    if (ok) std::cout << render_reply(ctx.link.reply()).full << "\n";
    return report(ok, ctx.link, kExitNoReply);
}

}  // namespace tmx::cli
