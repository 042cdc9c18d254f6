// tmx410b-cli: the configuration tool's operations from the command line,
// on the same frame library as the window.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "page_commands.h"
#include "platform/private_device_folders.h"
#include "platform/serial_port_map.h"
#include "settings_names.h"
#include "sim/tmx_loader.h"
#include "tmx/frame/console_text.h"
#include "tmx/frame/link.h"
#include "tmx/frame/operations.h"
#include "tmx/frame/uhf_text.h"
#include "tmx_reader/tmx_reader_sim.h"

namespace {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitUsage = 1,
    kExitNoReader = 2,
    kExitRefused = 3,
    kExitNoReply = 4,
    kExitReaderError = 5,
};

class CliHost : public tmx::LinkHost {
  public:
    std::string port = tmx::kUsbPortName;
    std::string baud = tmx::kDefaultBaud;
    std::string status = tmx::kStatusCaption;
    std::string port_text() const override { return port; }
    std::string baud_text() const override { return baud; }
    void status_shown(const std::string& text) override { status = text; }
};

struct Options {
    std::string port = tmx::kUsbPortName;
    int baud = 115200;
    bool simulate = false;
    int timeout = static_cast<int>(tmx::kDefaultTimeoutMs);
    std::vector<std::string> changes;
    std::optional<int> index;
    std::string bank;
    int address = 0, length = 0;
    std::string hex;
    std::vector<std::string> send;
    int expect = 0;
};

// Prints the message panel's text and gives the exit code.
int report(bool ok, const tmx::TmxLink& link, int if_failed = -1) {
    std::cout << (ok ? tmx::kCommandOk : tmx::kCommandError) << "\n";
    if (ok) return kExitSuccess;
    if (if_failed >= 0) return if_failed;
    // A reply frame that was not the good one is the reader's error.
    return link.reply().count >= 3 ? kExitReaderError : kExitNoReply;
}

int bank_number(const std::string& text) {
    std::string l;
    for (char c : text) l.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (l == "1" || l == "epc") return 1;
    if (l == "2" || l == "tid") return 2;
    if (l == "3" || l == "user") return 3;
    return 0;
}

int refuse(const std::string& why) {
    std::cerr << "tmx410b-cli: " << why << "\n";
    return kExitRefused;
}

// Every block in turn; false at the first that fails.
bool read_all(tmx::TmxLink& link, tmx::cli::AllSettings& s) {
    namespace ops = tmx::ops;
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

int run_set(tmx::TmxLink& link, const std::vector<tmx::cli::Change>& changes) {
    namespace ops = tmx::ops;
    using tmx::cli::Block;
    tmx::cli::AllSettings s;
    if (!read_all(link, s)) return report(false, link);
    for (const auto& c : changes) tmx::cli::apply_change(s, c);
    auto touched = [&](Block b) {
        return std::any_of(changes.begin(), changes.end(),
                           [&](const tmx::cli::Change& c) { return c.block == b; });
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

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{
        "Reads and writes the settings of a TMX-410-B2 reader, its UHF tag memory, and sends "
        "raw command frames, over USB or a serial port. After each command the last line is "
        "\"Command ok.\" or \"Command error!\".\n\nExit codes: 0 success, 1 usage, 2 no reader, "
        "3 input refused (nothing sent), 4 no reply, 5 the reader answered with an error.",
        "tmx410b-cli"};
    app.require_subcommand(1);
    app.add_option("--port", o.port, "USB or a serial port name from `ports`")
        ->capture_default_str();
    app.add_option("--baud", o.baud, "serial line speed")
        ->check(CLI::IsMember({1200, 2400, 4800, 7200, 9600, 14400, 19200, 38400, 57600, 115200}))
        ->capture_default_str();
    app.add_flag("--simulate", o.simulate,
                 "use an in-process simulated reader (behind a simulated bridge for USB, on a "
                 "pty for a serial port name)");
    app.add_option("--timeout", o.timeout, "reply time-out in ms")
        ->check(CLI::Range(10, 60000))
        ->capture_default_str();

    auto* ports = app.add_subcommand("ports", "list the ports: USB, then the serial ports");
    auto* info = app.add_subcommand("info", "connect and print the status line");
    auto* settings = app.add_subcommand("settings", "read every setting, one name=value a line");
    auto* set = app.add_subcommand("set", "change settings: NAME=VALUE...");
    set->add_option("changes", o.changes, "NAME=VALUE, names as `settings` prints them")
        ->required();
    auto* power = app.add_subcommand("power", "print the RF power, or set it to list index IDX");
    power->add_option("index", o.index, "0 (-2 dBm) to 27 (25 dBm)")->check(CLI::Range(0, 27));
    auto* band = app.add_subcommand("band", "print the frequency band, or set it to band IDX");
    band->add_option("index", o.index, "1 US, 2 TW, 3 CN, 4 CN2, 5 EU")->check(CLI::Range(1, 5));
    auto* reboot = app.add_subcommand("reboot", "restart the reader");
    auto* defaults = app.add_subcommand("defaults", "restore the factory settings");
    auto* uread = app.add_subcommand("uhf-read", "read LEN words at word ADDR of BANK");
    uread->add_option("bank", o.bank, "epc, tid, user or 1-3")->required();
    uread->add_option("address", o.address, "word address 0-255")
        ->required()
        ->check(CLI::Range(0, tmx::kMaxTagAddress));
    uread->add_option("length", o.length, "words 1-8")
        ->required()
        ->check(CLI::Range(1, tmx::kMaxTagWords));
    auto* uwrite = app.add_subcommand("uhf-write", "write hex HEX at word ADDR of BANK");
    uwrite->add_option("bank", o.bank, "epc, tid, user or 1-3")->required();
    uwrite->add_option("address", o.address, "word address 0-255")
        ->required()
        ->check(CLI::Range(0, tmx::kMaxTagAddress));
    uwrite->add_option("hex", o.hex, "4 to 32 hex digits, a multiple of 4")->required();
    auto* send = app.add_subcommand("send", "send one frame, e.g. `send 02 A1`");
    send->add_option("bytes", o.send, "hex bytes of the whole frame")->required();
    send->add_option("--expect", o.expect, "reply length to wait for (0: until the time-out)")
        ->check(CLI::Range(0, 255));

    tmx::cli::PageCommands page;
    tmx::cli::add_page_commands(app, page);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitUsage;
    }

    // Input is checked before anything is sent.
    std::vector<tmx::cli::Change> changes;
    for (const auto& text : o.changes) {
        std::string error;
        auto c = tmx::cli::parse_change(text, error);
        if (!c) return refuse(error);
        changes.push_back(*c);
    }
    int bank = 0;
    if (*uread || *uwrite) {
        bank = bank_number(o.bank);
        if (!bank) return refuse("BANK is epc, tid, user or 1-3, not '" + o.bank + "'");
    }
    std::string write_hex;
    if (*uwrite) {
        auto hex = tmx::normalize_hex(o.hex);
        if (!hex || hex->empty() || hex->size() % 4 != 0 || hex->size() > 32)
            return refuse("HEX must be 4 to 32 hex digits, a multiple of 4");
        write_hex = *hex;
        o.length = static_cast<int>(hex->size() / 4);
    }
    tmx::Bytes frame;
    if (*send) {
        for (const auto& token : o.send) {
            auto hex = tmx::normalize_hex(token);
            if (!hex || hex->empty() || hex->size() % 2 != 0)
                return refuse("'" + token + "' is not hex bytes");
            for (size_t i = 0; i < hex->size(); i += 2)
                frame.push_back(static_cast<uint8_t>(std::stoi(hex->substr(i, 2), nullptr, 16)));
        }
        if (frame.size() > tmx::kRequestBufferSize)
            return refuse("a frame holds at most " + std::to_string(tmx::kRequestBufferSize) +
                          " bytes");
    }

    if (auto rc = tmx::cli::run_before_connect(page)) return *rc;

    std::unique_ptr<platform::PrivateDeviceFolders> folders;
    std::unique_ptr<tmx_reader::TmxReaderSim> sim;
    const bool usb = tmx::trim(o.port) == tmx::kUsbPortName;
    if (o.simulate) {
        folders = std::make_unique<platform::PrivateDeviceFolders>("tmx-sim");
        tmx_reader::SimOptions so;
        so.transport = usb ? tmx_reader::Transport::Usb : tmx_reader::Transport::Serial;
        so.port_name = usb ? "" : tmx::trim(o.port);
        sim = std::make_unique<tmx_reader::TmxReaderSim>(so);
        sim::tmx_loader::install(sim->device(), sim::tmx_loader::FirmwareState(so.reader.firmware));
        std::string error;
        if (!folders->ok() || !sim->start(&error)) {
            std::cerr << "tmx410b-cli: the simulated reader did not start: " << error << "\n";
            return kExitNoReader;
        }
    }

    if (*ports) {
        std::cout << tmx::kUsbPortName << "\n";
        for (const auto& e : platform::serial::port_map()) std::cout << e.port_name << "\n";
        return kExitSuccess;
    }

    CliHost host;
    host.port = o.port;
    host.baud = std::to_string(o.baud);
    tmx::TmxLink link(host);
    link.set_default_timeouts(static_cast<uint32_t>(o.timeout));
    namespace ops = tmx::ops;
    if (!link.connect()) {
        if (*info) std::cout << host.status << "\n";
        std::cerr << "tmx410b-cli: no reader on " << o.port << "\n";
        return report(false, link, kExitNoReader);
    }

    if (*info) {
        std::cout << host.status << "\n";
        return report(true, link);
    }
    if (*settings) {
        tmx::cli::AllSettings s;
        const bool ok = read_all(link, s);
        if (ok)
            for (const auto& line : tmx::cli::format_settings(s)) std::cout << line << "\n";
        return report(ok, link);
    }
    if (*set) return run_set(link, changes);
    if (*power || *band) {
        const bool is_power = static_cast<bool>(*power);
        const auto& names = is_power ? tmx::power_names() : tmx::band_names();
        // Bands are counted from 1 as the reader counts them.
        const int shown = is_power ? 0 : 1;
        if (o.index) {
            is_power ? ops::set_power(link, *o.index) : ops::set_band(link, *o.index - 1);
            return report(true, link);  // the set commands wait for no reply
        }
        auto v = is_power ? ops::get_power(link) : ops::get_band(link);
        if (v && *v >= 0)
            std::cout << (is_power ? "power=" : "band=") << *v + shown << " ("
                      << names[static_cast<size_t>(*v)] << (is_power ? " dBm)" : ")") << "\n";
        return report(v && *v >= 0, link);
    }
    if (*reboot) {
        ops::reboot(link);
        return report(true, link);
    }
    if (*defaults) return report(ops::factory_defaults(link), link);
    if (*uread) {
        auto data = ops::uhf_read(link, bank, o.address, o.length);
        if (data) std::cout << *data << "\n";
        return report(data.has_value(), link);
    }
    if (*uwrite) return report(ops::uhf_write(link, bank, o.address, o.length, write_hex), link);
    if (*send) {
        const bool ok = ops::send_request(link, frame, static_cast<uint32_t>(o.timeout), o.expect);
        std::cout << tmx::render_request(frame).full << "\n";
        if (ok) std::cout << tmx::render_reply(link.reply()).full << "\n";
        return report(ok, link, kExitNoReply);
    }
    if (auto rc = tmx::cli::run_page_commands(page, link)) return *rc;
    return kExitUsage;
}
