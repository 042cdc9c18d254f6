#include "tmx/session/cards.h"

#include "tmx_files/delimited_text.h"

namespace tmx::session {

void CardGrid::reset() {
    rows_.clear();
    has_data_ = false;
}

files::CardRow CardGrid::shown_row(int index) const {
    if (!has_data_ || index < 1 || index > static_cast<int>(rows_.size())) return {};
    return rows_[static_cast<size_t>(index - 1)];
}

void CardGrid::append(const files::CardRow& row) {
    has_data_ = true;
    rows_.push_back(row);
}

void CardGrid::add(std::string_view typed_uid, std::string_view typed_code) {
    has_data_ = true;
    const int index = static_cast<int>(rows_.size()) + 1;
    rows_.push_back(files::added_row(index, typed_uid, typed_code));
}

int CardGrid::update(std::string_view number, std::string_view typed_uid,
                     std::string_view typed_code) {
    if (!has_data_) return 0;
    return files::update_rows(rows_, number, typed_uid, typed_code);
}

void CardGrid::load(std::string_view file_text) {
    auto rows = files::read_card_file(file_text);
    for (auto& row : rows) append(row);
}

bool card_command(TmxLink& link, const Bytes& frame, int expected) {
    for (int attempt = 0; attempt < kCardTries; ++attempt) {
        if (link.exchange(frame, expected) && link.reply().good(expected)) return true;
        link.host().pause_ms(kCardRetryPauseMs);
        link.host().pump();
    }
    return false;
}

namespace {

// Counts the cards in a row that got no reply at all.
class SilenceWatch {
  public:
    // After a failed card: true when the run is to stop.
    bool failed(const TmxLink& link) {
        // An unplugged bridge fails the reconnect (NoReader), a reply to
        // something else is none to this card: both are silence too.
        const LinkFailure f = link.failure();
        const bool silent =
            f == LinkFailure::NoReply || f == LinkFailure::NoReader || f == LinkFailure::WrongReply;
        silent_ = silent ? silent_ + 1 : 0;
        return silent_ >= kSilentCardsToStop;
    }
    void answered() { silent_ = 0; }

  private:
    int silent_ = 0;
};

}  // namespace

ReadAllResult read_all_cards(TmxLink& link, CardGrid& grid, std::string_view start_text,
                             std::string_view end_text, const CardRunControl& control) {
    ReadAllResult result;
    grid.reset();
    link.host().pump();
    result.range = files::card_read_range(start_text, end_text);
    if (auto problem = files::card_range_problem(result.range)) {
        result.end = CardRunEnd::Refused;
        result.problem = *problem;
        return result;
    }
    SilenceWatch silence;
    for (int n = result.range.start; n <= result.range.end; ++n) {
        link.host().pump();
        if (control.cancelled()) {
            result.end = CardRunEnd::Cancelled;
            break;
        }
        if (!card_command(link, files::card_read_frame(n),
                          static_cast<int>(files::kCardReplyLength))) {
            ++result.failed;
            if (silence.failed(link)) {
                result.end = CardRunEnd::Silent;
                result.problem = kMsgReaderStoppedAnswering;
                break;
            }
            continue;
        }
        silence.answered();
        const ReceiveBuffer& r = link.reply();
        grid.append(files::card_row(n, {r.data(0), r.data(1), r.data(2), r.data(3)}, r.data(4)));
        ++result.read;
    }
    return result;
}

WriteAllResult write_all_cards(TmxLink& link, const CardGrid& grid, const CardRunControl& control) {
    WriteAllResult result;
    if (!grid.has_data()) return result;
    result.sent = true;
    constexpr int kClearReply = static_cast<int>(files::kCardClearReplyLength);
    result.cleared =
        link.exchange(files::card_clear_frame(), kClearReply) && link.reply().good(kClearReply);
    if (!result.cleared)
        result.clear_failure =
            link.failure() == LinkFailure::None ? LinkFailure::Refused : link.failure();
    SilenceWatch silence;
    for (const auto& row : grid.rows()) {
        if (control.cancelled()) {
            result.end = CardRunEnd::Cancelled;
            break;
        }
        auto card = files::card_write_of(row);
        if (!card) {
            ++result.skipped;
            continue;
        }
        if (card_command(link, files::card_write_frame(*card),
                         static_cast<int>(files::kCardReplyLength))) {
            ++result.written;
            silence.answered();
            continue;
        }
        ++result.failed;
        if (silence.failed(link)) {
            result.end = CardRunEnd::Silent;
            result.problem = kMsgReaderStoppedAnswering;
            break;
        }
    }
    return result;
}

namespace {

std::string cards_text(int n) {
    return std::to_string(n) + (n == 1 ? " card" : " cards");
}

std::string shortfall(const std::string& problem, int missing, int total, const char* verb) {
    std::string text = problem.empty() ? std::string() : problem + ": ";
    text += std::to_string(missing) + " of " + cards_text(total) +
            (missing == 1 ? " was" : " were") + " not " + verb;
    return text;
}

}  // namespace

std::optional<std::string> read_all_shortfall(const ReadAllResult& r) {
    if (r.end == CardRunEnd::Refused) return r.problem;
    const int total = r.range.end >= r.range.start ? r.range.end - r.range.start + 1 : 0;
    if (r.read >= total) return std::nullopt;
    return shortfall(r.problem, total - r.read, total, "read");
}

std::optional<std::string> write_all_shortfall(const WriteAllResult& r, const CardGrid& grid) {
    if (!r.sent) return std::nullopt;
    int total = 0;  // the rows that are numbers, also those after a stop
    for (const auto& row : grid.rows())
        if (files::card_write_of(row)) ++total;
    const int missing = total - r.written;
    std::string text;
    if (!r.cleared) text = "the reader did not clear its cards, so its old cards stay";
    if (missing > 0) {
        const std::string counted = shortfall(r.problem, missing, total, "written");
        text = text.empty() ? counted : text + "; " + counted;
    }
    if (text.empty()) return std::nullopt;
    return text;
}

bool clear_all_cards(TmxLink& link, CardGrid& grid) {
    grid.reset();
    return link.exchange(files::card_clear_frame(),
                         static_cast<int>(files::kCardClearReplyLength)) &&
           link.reply().good(static_cast<int>(files::kCardClearReplyLength));
}

}  // namespace tmx::session
