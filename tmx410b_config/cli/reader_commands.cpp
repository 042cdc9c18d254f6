#include "reader_commands.h"

#include <algorithm>
#include <iostream>

#include "cli_host.h"
#include "connection.h"
#include "outcome.h"
#include "platform/serial_port_map.h"
#include "settings_names.h"
#include "tmx/frame/console_text.h"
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
    if (!bank_number(in.bank)) return refuse("BANK is epc, tid, user or 1-3, not '" + in.bank + "'");
    return std::nullopt;
}

// Every block in turn; false at the first that fails.
bool read_all(TmxLink& link, AllSettings& s) {
    auto usb = ops::get_usb_mode(link);
    auto read = usb ? ops::get_read_mode(link) : std::nullopt;
    auto id = read ? ops::get_id_format(link) : std::nullopt;
    auto uart = id ? ops::get_uart(link) : std::nullopt;
    auto wie = uart ? ops::get_wiegand(link) : std::nullopt;
    if (!wie) return false;
    auto page = ops::get_read_page(link);
    if (!page.ok || !page.shift) return false;
    auto power = ops::get_power(link);
    auto band = power ? ops::get_band(link) : std::nullopt;
    if (!band) return false;
    s.usb = *usb;
    s.read = *read;
    s.id = *id;
    s.uart = *uart;
    s.wiegand = *wie;
    s.shift = *page.shift;
    s.tag = *page.read;
    s.range = *page.range;
    s.power = *power;
    s.band = *band;
    return true;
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

int power_or_band(Context& ctx, bool is_power) {
    const auto& names = is_power ? power_names() : band_names();
    // Bands are counted from 1 as the reader counts them.
    const int shown = is_power ? 0 : 1;
    if (ctx.in.index) {
        const int index = static_cast<int>(*ctx.in.index);
        is_power ? ops::set_power(ctx.link, index) : ops::set_band(ctx.link, index - 1);
        return report(true, ctx.link);  // the set commands wait for no reply
    }
    auto v = is_power ? ops::get_power(ctx.link) : ops::get_band(ctx.link);
    if (v && *v >= 0)
        std::cout << (is_power ? "power=" : "band=") << *v + shown << " ("
                  << names[static_cast<size_t>(*v)] << (is_power ? " dBm)" : ")") << "\n";
    return report(v && *v >= 0, ctx.link);
}

}  // namespace

int run_ports(Context&) {
    std::cout << kUsbPortName << "\n";
    for (const auto& e : platform::serial::port_map()) std::cout << e.port_name << "\n";
    return kExitSuccess;
}

int run_info(Context& ctx) {
    if (!ctx.link.connect()) {
        std::cout << ctx.host.status << "\n";
        return no_reader(ctx);
    }
    std::cout << ctx.host.status << "\n";
    return report(true, ctx.link);
}

int run_settings(Context& ctx) {
    AllSettings s;
    const bool ok = read_all(ctx.link, s);
    if (ok)
        for (const auto& line : format_settings(s)) std::cout << line << "\n";
    return report(ok, ctx.link);
}

std::optional<int> check_set(Invocation& in) {
    for (const auto& text : in.words) {
        std::string error;
        if (!parse_change(text, error)) return refuse(error);
    }
    return std::nullopt;
}

int run_set(Context& ctx) {
    const std::vector<Change> changes = parsed_changes(ctx.in);
    TmxLink& link = ctx.link;
    AllSettings s;
    if (!read_all(link, s)) return report(false, link);
    for (const auto& c : changes) apply_change(s, c);
    auto touched = [&](Block b) {
        return std::any_of(changes.begin(), changes.end(),
                           [&](const Change& c) { return c.block == b; });
    };
    bool ok = true;
    if (ok && touched(Block::Usb)) ok = ops::set_usb_mode(link, s.usb).has_value();
    if (ok && touched(Block::Read)) ok = ops::set_read_mode(link, s.read).has_value();
    if (ok && touched(Block::Id)) ok = ops::set_id_format(link, s.id).has_value();
    if (ok && touched(Block::Uart)) ok = ops::set_uart(link, s.uart).has_value();
    if (ok && touched(Block::Wiegand)) ok = ops::set_wiegand(link, s.wiegand).has_value();
    if (ok && (touched(Block::DataShift) || touched(Block::TagRead) || touched(Block::TagRange)))
        ok = ops::set_read_page(link, {s.shift, s.tag, s.range}).ok;
    if (ok && touched(Block::Power)) ops::set_power(link, s.power);
    if (ok && touched(Block::Band)) ops::set_band(link, s.band);
    return report(ok, link);
}

int run_power(Context& ctx) {
    return power_or_band(ctx, true);
}

int run_band(Context& ctx) {
    return power_or_band(ctx, false);
}

int run_reboot(Context& ctx) {
    ops::reboot(ctx.link);
    return report(true, ctx.link);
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
    return report(ops::uhf_write(ctx.link, bank_number(ctx.in.bank),
                                 static_cast<int>(*ctx.in.address),
                                 static_cast<int>(*ctx.in.length), ctx.in.hex),
                  ctx.link);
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
