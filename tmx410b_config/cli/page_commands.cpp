#include "page_commands.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

#include "cli_host.h"
#include "interrupt.h"
#include "outcome.h"
#include "platform/system.h"
#include "platform/user_file.h"
#include "tmx/frame/model.h"
#include "tmx/frame/number_field.h"
#include "tmx/session/cards.h"
#include "tmx/session/test_page.h"
#include "tmx_files/text_numbers.h"

namespace tmx::cli {

namespace {

// Far more than a full table of cards; a larger file is not a card file.
constexpr uint64_t kMaxCardFileBytes = 1 << 20;
constexpr int64_t kMaxCardNumber = 65535;
constexpr int64_t kMaxFunctionCode = 255;

// A regular file only, so a FIFO or device named by mistake cannot hang us.
std::optional<std::string> read_text(const std::string& path, std::string& error) {
    const platform::UserFileRead file = platform::read_user_file(path, kMaxCardFileBytes);
    if (!file.ok()) {
        error = "cannot read the card file " + path + ": " + platform::user_file_error_text(file);
        return std::nullopt;
    }
    return std::string(file.bytes.begin(), file.bytes.end());
}

void print_rows(const session::CardGrid& grid) {
    for (const auto& r : grid.rows())
        std::cout << r.number << "," << r.uid << "," << r.code
                  << (r.name.empty() ? "" : "  " + r.name) << "\n";
}

// The card file's rows, refused when a number or code is a number outside
// what the frame carries (it would wrap onto another card). Rows that are
// not numbers at all are Write All's to skip.
std::optional<int> load_card_file(const std::string& file, session::CardGrid& grid) {
    const std::string name = files::complete_card_file_name(file);
    std::string error;
    auto text = read_text(name, error);
    if (!text) return refuse(error);
    grid.load(*text);
    int row = 0;
    for (const auto& r : grid.rows()) {
        ++row;
        const std::string where = name + " row " + std::to_string(row);
        const std::string number_name = where + ": the card number";
        const std::string code_name = where + ": the function code";
        const NumberField number{number_name, 0, kMaxCardNumber, -1, false};
        const NumberField code{code_name, 0, kMaxFunctionCode, -1, false};
        for (const auto& [field, value] :
             {std::pair{&number, &r.number}, std::pair{&code, &r.code}}) {
            const NumberResult n = parse_number(*field, files::trim(*value));
            if (!n.ok()) return refuse(n.error);
        }
    }
    return std::nullopt;
}

std::optional<int> check_card_range(const Invocation& in) {
    const int64_t start = in.start.value_or(1), end = in.end.value_or(100);
    if (start > end)
        return refuse("--start " + std::to_string(start) + " is above --end " +
                      std::to_string(end) + ": no cards to read, nothing written");
    return std::nullopt;
}

// The exit code of a card run that did not get every card: interrupted,
// the reader gone silent, or cards it answered with an error.
int card_run_failure(const TmxLink& link, session::CardRunEnd end, const std::string& problem) {
    if (end == session::CardRunEnd::Cancelled) return kExitInterrupted;
    if (!problem.empty()) say(problem);
    if (end == session::CardRunEnd::Silent) return kExitNoReply;
    return answered(link) ? kExitReaderError : kExitNoReply;
}

int read_cards(Context& ctx, bool save) {
    session::CardGrid grid;
    const int64_t start = ctx.in.start.value_or(1), end = ctx.in.end.value_or(100);
    catch_interrupts();
    const auto r = session::read_all_cards(ctx.link, grid, std::to_string(start),
                                           std::to_string(end), {&interrupted()});
    print_rows(grid);
    const int total = static_cast<int>(end - start + 1);
    std::cerr << "cards " << start << " to " << end << ": " << r.read << " read, " << total - r.read
              << " not read" << (r.end == session::CardRunEnd::Cancelled ? " (interrupted)" : "")
              << "\n";
    if (r.read != total) {
        const int code = card_run_failure(ctx.link, r.end, r.problem);
        if (save)
            say(files::complete_card_file_name(ctx.in.file) +
                " not written: not every card was read");
        return report(false, ctx.link, code);
    }
    if (save) {
        const std::string name = files::complete_card_file_name(ctx.in.file);
        // Replaced only once the new file is whole.
        if (!platform::write_user_file(name, files::write_card_file(grid.rows()))) {
            say("cannot write " + name + ": " + platform::write_error_text(errno));
            return report(false, ctx.link, kExitNoReply);
        }
    }
    return report(true, ctx.link);
}

}  // namespace

int run_cards_load(Context& ctx) {
    session::CardGrid grid;
    // Refused as cards write refuses it: such a file cannot be written.
    if (auto rc = load_card_file(ctx.in.file, grid)) return *rc;
    print_rows(grid);
    return kExitSuccess;
}

std::optional<int> check_cards_read(Invocation& in) {
    return check_card_range(in);
}

std::optional<int> check_cards_write(Invocation& in) {
    session::CardGrid grid;
    if (auto rc = load_card_file(in.file, grid)) return rc;
    if (!grid.has_data())
        return refuse(files::complete_card_file_name(in.file) + " holds no cards");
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
    // Read again: the file may have changed since it was checked.
    if (auto rc = load_card_file(ctx.in.file, grid)) return *rc;
    catch_interrupts();
    const auto w = session::write_all_cards(ctx.link, grid, {&interrupted()});
    const int tried = w.written + w.skipped + w.failed;
    const int untried = static_cast<int>(grid.rows().size()) - tried;
    std::cerr << w.written << " written, " << w.skipped << " skipped, " << w.failed + untried
              << " not taken" << (w.end == session::CardRunEnd::Cancelled ? " (interrupted)" : "")
              << "\n";
    if (w.failed + untried == 0) return report(true, ctx.link);
    return report(false, ctx.link, card_run_failure(ctx.link, w.end, w.problem));
}

int run_cards_clear(Context& ctx) {
    session::CardGrid grid;
    return report(session::clear_all_cards(ctx.link, grid), ctx.link);
}

int run_test(Context& ctx) {
    int polls = 0, unanswered = 0;
    catch_interrupts();
    session::AutoTestHooks hooks;
    // Ctrl+C is the way a test without --cycles ends: not a failure.
    hooks.running = [&] { return !interrupted() && (!ctx.in.cycles || polls < *ctx.in.cycles); };
    hooks.now = [] { return platform::local_time(std::time(nullptr)); };
    hooks.logged = [](const std::string& line) { std::cout << line << std::endl; };
    hooks.polled = [&] {
        ++polls;
        if (!answered(ctx.link)) ++unanswered;
    };
    session::run_auto_test(ctx.link, hooks);
    if (unanswered > 0)
        say(std::to_string(unanswered) + " of " + std::to_string(polls) + " polls got no reply");
    return report(unanswered == 0, ctx.link, kExitNoReply);
}

std::optional<int> check_action(Invocation& in) {
    const NumberField flags{"FLAGS", 0, 15, std::nullopt, true};
    const NumberResult f = parse_number(flags, in.flags);
    if (!f.ok()) return refuse(f.error);
    // The window's range; but a script's typo must not send the window's 50,
    // so a text that is no number is refused here.
    NumberField time = session::action_time_field("TIME");
    time.fallback = std::nullopt;
    const NumberResult t = parse_number(time, in.time);
    if (!t.ok()) return refuse(t.error);
    in.flags = std::to_string(*f.value);
    in.time = std::to_string(*t.value);
    return std::nullopt;
}

int run_action(Context& ctx) {
    const int bits = std::stoi(ctx.in.flags);  // checked: 0 to 15
    const session::ActionFlags flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0,
                                     (bits & 8) != 0};
    return report(session::reader_action(ctx.link, flags, ctx.in.time), ctx.link);
}

}  // namespace tmx::cli
