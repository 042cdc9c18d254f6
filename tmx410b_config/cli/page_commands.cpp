#include "page_commands.h"

#include <csignal>
#include <ctime>
#include <iostream>

#include "outcome.h"
#include "platform/user_file.h"
#include "tmx/frame/model.h"
#include "tmx/session/cards.h"
#include "tmx/session/test_page.h"
#include "tmx/session/upgrade.h"
#include "tmx_files/text_numbers.h"

namespace tmx::cli {

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) {
    g_stop = 1;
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

std::optional<int> action_bits(const std::string& text) {
    auto v = files::parse_decimal(text);
    if (!v && text.rfind("0x", 0) == 0 && text.size() > 2 &&
        text.find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos)
        v = std::stoi(text.substr(2), nullptr, 16);
    if (!v || *v < 0 || *v > 15) return std::nullopt;
    return v;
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

int read_cards(Context& ctx, bool save) {
    session::CardGrid grid;
    const auto r = session::read_all_cards(ctx.link, grid, ctx.in.start, ctx.in.end);
    print_rows(grid);
    if (save && grid.has_data()) {
        const std::string name = files::complete_card_file_name(ctx.in.file);
        // Replaced only once the new file is whole.
        if (!platform::write_user_file(name, files::write_card_file(grid.rows()))) {
            std::cerr << "tmx410b-cli: cannot write " << name << "\n";
            return kExitUsage;
        }
    }
    std::cerr << "cards " << r.range.start << " to " << r.range.end << ": " << r.read << " read, "
              << r.failed << " not read\n";
    return report(true, ctx.link);
}

}  // namespace

int run_cards_load(Context& ctx) {
    const std::string name = files::complete_card_file_name(ctx.in.file);
    auto text = read_text(name);
    if (!text) return refuse("cannot read the card file " + name);
    session::CardGrid grid;
    grid.load(*text);
    print_rows(grid);
    return kExitSuccess;
}

std::optional<int> check_cards_write(Invocation& in) {
    const std::string name = files::complete_card_file_name(in.file);
    auto text = read_text(name);
    if (!text) return refuse("cannot read the card file " + name);
    session::CardGrid grid;
    grid.load(*text);
    if (!grid.has_data()) return refuse(name + " holds no cards");
    return std::nullopt;
}

int run_cards_read(Context& ctx) {
    return read_cards(ctx, false);
}

int run_cards_save(Context& ctx) {
    return read_cards(ctx, true);
}

int run_cards_write(Context& ctx) {
    session::CardGrid grid;
    const std::string name = files::complete_card_file_name(ctx.in.file);
    const auto text = read_text(name);  // read before connecting too; it may have gone since
    if (!text) return refuse("cannot read the card file " + name);
    grid.load(*text);
    const auto w = session::write_all_cards(ctx.link, grid);
    std::cerr << w.written << " written, " << w.skipped << " skipped, " << w.failed
              << " not taken\n";
    return report(true, ctx.link);
}

int run_cards_clear(Context& ctx) {
    session::CardGrid grid;
    return report(session::clear_all_cards(ctx.link, grid), ctx.link, kExitReaderError);
}

int run_test(Context& ctx) {
    int polls = 0;
    g_stop = 0;
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    session::AutoTestHooks hooks;
    hooks.running = [&] { return !g_stop && (!ctx.in.cycles || polls < *ctx.in.cycles); };
    hooks.now = [] {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return tm;
    };
    hooks.logged = [](const std::string& line) { std::cout << line << std::endl; };
    hooks.polled = [&] { ++polls; };
    session::run_auto_test(ctx.link, hooks);
    return report(true, ctx.link);
}

std::optional<int> check_action(Invocation& in) {
    if (!action_bits(in.flags)) return refuse("FLAGS is a number from 0 to 15");
    return std::nullopt;
}

int run_action(Context& ctx) {
    const int bits = *action_bits(ctx.in.flags);
    const session::ActionFlags flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0,
                                     (bits & 8) != 0};
    return report(session::reader_action(ctx.link, flags, ctx.in.time), ctx.link, kExitReaderError);
}

std::optional<int> check_firmware(Invocation& in) {
    if (!in.key.empty() && !files::parse_firmware_key(in.key))
        return refuse("--key takes 16 hex digits");
    return std::nullopt;
}

int run_firmware(Context& ctx) {
    files::FirmwareSettings settings;
    if (!ctx.in.key.empty()) settings.key = *files::parse_firmware_key(ctx.in.key);
    CliUpgradeHost host(ctx.link);
    const auto r = session::run_upgrade(ctx.link, host, ctx.in.file, settings);
    return r.outcome == session::UpgradeOutcome::Ok           ? kExitSuccess
           : r.outcome == session::UpgradeOutcome::LoadFailed ? kExitRefused
                                                              : kExitReaderError;
}

}  // namespace tmx::cli
