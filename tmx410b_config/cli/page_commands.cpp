#include "page_commands.h"

#include <csignal>
#include <ctime>
#include <iostream>
#include <sstream>

#include "platform/user_file.h"
#include "tmx/frame/model.h"
#include "tmx/session/cards.h"
#include "tmx/session/test_page.h"
#include "tmx/session/upgrade.h"
#include "tmx_files/text_numbers.h"

namespace tmx::cli {

namespace {

// Exit codes as main's.
constexpr int kOk = 0;
constexpr int kFileError = 1;
constexpr int kRefused = 3;
constexpr int kReaderError = 5;

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) {
    g_stop = 1;
}

int report(bool ok) {
    std::cout << (ok ? kCommandOk : kCommandError) << std::endl;
    return ok ? kOk : kReaderError;
}

int refuse(const std::string& why) {
    std::cerr << "tmx410b-cli: " << why << "\n";
    return kRefused;
}

// Far more than a full table of cards; a larger file is not a card file.
constexpr uint64_t kMaxCardFileBytes = 1 << 20;

// A regular file only, so a FIFO or device named by mistake cannot hang us.
std::optional<std::string> read_text(const std::string& path) {
    const platform::UserFileRead file = platform::read_user_file(path, kMaxCardFileBytes);
    if (!file.ok()) return std::nullopt;
    return std::string(file.bytes.begin(), file.bytes.end());
}

void print_rows(const session::CardGrid& grid) {
    for (const auto& r : grid.rows())
        std::cout << r.number << "," << r.uid << "," << r.code
                  << (r.name.empty() ? "" : "  " + r.name) << "\n";
}

// Prints each text of the message panel once, as the form shows it.
class CliUpgradeHost : public session::UpgradeHost {
  public:
    explicit CliUpgradeHost(TmxLink& link) : link_(link) {}
    void form_enabled(bool) override {}
    void message(std::string_view text) override {
        if (!text.empty()) std::cout << text << std::endl;
    }
    void status(std::string_view text) override { std::cout << text << std::endl; }
    void beep(int, int) override {}
    void progress(int position, int maximum) override {
        if (maximum == 100) std::cout << "progress " << position << std::endl;
    }
    void firmware_shown(const std::string& type, const std::string& version) override {
        std::cout << "Firmware type: " << type << "\nFirmware version: " << version << std::endl;
    }
    void show_handler() override {
        if (link_.connected()) {
            link_.disconnect();
            link_.clear_connected();
        }
        const bool ok = link_.connect();
        if (ok) std::cout << "Connected : " << link_.version().text << std::endl;
        reconnected = ok;
    }
    bool reconnected = false;

  private:
    TmxLink& link_;
};

}  // namespace

void add_page_commands(CLI::App& app, PageCommands& p) {
    p.cards = app.add_subcommand("cards", "function cards: read, write, clear, save, load");
    p.cards->require_subcommand(1);
    p.cards_read = p.cards->add_subcommand("read", "read cards START to END from the reader");
    p.cards_save = p.cards->add_subcommand("save", "read cards START to END and save them to FILE");
    for (CLI::App* c : {p.cards_read, p.cards_save}) {
        c->add_option("--start", p.start, "first card number (not a number: 1)")
            ->capture_default_str();
        c->add_option("--end", p.end, "last card number (not a number: 100)")
            ->capture_default_str();
    }
    p.cards_save->add_option("file", p.file, "card file (.txt is added unless the name has TXT)")
        ->required();
    p.cards_write = p.cards->add_subcommand(
        "write", "clear the reader's cards and write those of the card file FILE");
    p.cards_write->add_option("file", p.file, "card file")->required();
    p.cards_clear = p.cards->add_subcommand("clear", "clear the reader's cards");
    p.cards_load =
        p.cards->add_subcommand("load", "print the cards of FILE as the grid shows them");
    p.cards_load->add_option("file", p.file, "card file")->required();

    p.test = app.add_subcommand(
        "test",
        "automatic test: log each card in the field with beep and green LED, until "
        "interrupted or N polls");
    p.test->add_option("--cycles", p.cycles, "polls before the test ends")
        ->check(CLI::Range(1, 1000000));
    p.action = app.add_subcommand("action",
                                  "reader action: FLAGS bits 0 beeper, 1 red, 2 green, "
                                  "3 yellow LED; TIME in 10 ms (not a number: 50)");
    p.action->add_option("flags", p.flags, "0-15, decimal or 0x hex")->required();
    p.action->add_option("time", p.time, "time in units of 10 ms; low 8 bits sent")->required();
    p.firmware = app.add_subcommand("firmware", "upgrade the reader's firmware from a .wfw FILE");
    p.firmware->add_option("file", p.file, "firmware file")->required();
    p.firmware->add_option("--key", p.key, "firmware key, 16 hex digits (default: the tool's)");
}

std::optional<int> run_before_connect(PageCommands& p) {
    if (*p.cards_load || *p.cards_write) {
        const std::string name = files::complete_card_file_name(p.file);
        auto text = read_text(name);
        if (!text) return refuse("cannot read the card file " + name);
        if (*p.cards_load) {
            session::CardGrid grid;
            grid.load(*text);
            print_rows(grid);
            return kOk;
        }
        session::CardGrid grid;
        grid.load(*text);
        if (!grid.has_data()) return refuse(name + " holds no cards");
    }
    if (*p.action) {
        auto v = files::parse_decimal(p.flags);
        if (!v && p.flags.rfind("0x", 0) == 0 && p.flags.size() > 2 &&
            p.flags.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos)
            v = std::stoi(p.flags.substr(2), nullptr, 16);
        if (!v || *v < 0 || *v > 15) return refuse("FLAGS is a number from 0 to 15");
    }
    if (*p.firmware && !p.key.empty() && !files::parse_firmware_key(p.key))
        return refuse("--key takes 16 hex digits");
    return std::nullopt;
}

std::optional<int> run_page_commands(PageCommands& p, TmxLink& link) {
    if (*p.cards_read || *p.cards_save) {
        session::CardGrid grid;
        const auto r = session::read_all_cards(link, grid, p.start, p.end);
        print_rows(grid);
        if (*p.cards_save && grid.has_data()) {
            const std::string name = files::complete_card_file_name(p.file);
            // Replaced only once the new file is whole.
            if (!platform::write_user_file(name, files::write_card_file(grid.rows()))) {
                std::cerr << "tmx410b-cli: cannot write " << name << "\n";
                return kFileError;
            }
        }
        std::cerr << "cards " << r.range.start << " to " << r.range.end << ": " << r.read
                  << " read, " << r.failed << " not read\n";
        return report(true);
    }
    if (*p.cards_write) {
        session::CardGrid grid;
        const std::string name = files::complete_card_file_name(p.file);
        const auto text = read_text(name);  // read before connecting too; it may have gone since
        if (!text) return refuse("cannot read the card file " + name);
        grid.load(*text);
        const auto w = session::write_all_cards(link, grid);
        std::cerr << w.written << " written, " << w.skipped << " skipped, " << w.failed
                  << " not taken\n";
        return report(true);
    }
    if (*p.cards_clear) {
        session::CardGrid grid;
        return report(session::clear_all_cards(link, grid));
    }
    if (*p.test) {
        int polls = 0;
        g_stop = 0;
        std::signal(SIGINT, on_signal);
        std::signal(SIGTERM, on_signal);
        session::AutoTestHooks hooks;
        hooks.running = [&] { return !g_stop && (!p.cycles || polls < *p.cycles); };
        hooks.now = [] {
            std::time_t t = std::time(nullptr);
            std::tm tm{};
            localtime_r(&t, &tm);
            return tm;
        };
        hooks.logged = [](const std::string& line) { std::cout << line << std::endl; };
        hooks.polled = [&] { ++polls; };
        session::run_auto_test(link, hooks);
        return report(true);
    }
    if (*p.action) {
        auto v = files::parse_decimal(p.flags);
        const int bits = v ? *v : std::stoi(p.flags.substr(2), nullptr, 16);
        const session::ActionFlags flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0,
                                         (bits & 8) != 0};
        return report(session::reader_action(link, flags, p.time));
    }
    if (*p.firmware) {
        files::FirmwareSettings settings;
        if (!p.key.empty()) settings.key = *files::parse_firmware_key(p.key);
        CliUpgradeHost host(link);
        const auto r = session::run_upgrade(link, host, p.file, settings);
        return r.outcome == session::UpgradeOutcome::Ok           ? kOk
               : r.outcome == session::UpgradeOutcome::LoadFailed ? kRefused
                                                                  : kReaderError;
    }
    return std::nullopt;
}

}  // namespace tmx::cli
