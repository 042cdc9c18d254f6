// The Card page without its widgets: the grid's rows and has-data flag, and
// the reader sequences Read All, Write All and Clear All.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tmx/frame/link.h"
#include "tmx_files/card_file.h"

namespace tmx::session {

constexpr int kCardTries = 3;
constexpr uint32_t kCardRetryPauseMs = 100;
// Cards in a row without any reply after which a run gives up: the reader
// is gone, and each further card would cost three time-outs.
constexpr int kSilentCardsToStop = 3;
inline constexpr std::string_view kMsgReaderStoppedAnswering =
    "the reader did not answer three cards in a row";

// How the window or the command line stops a run between two cards: set
// from any thread or a signal handler; the run ends before its next card.
struct CardRunControl {
    const std::atomic<bool>* cancel = nullptr;
    bool cancelled() const { return cancel && cancel->load(); }
};

// Why a run ended before its last card.
enum class CardRunEnd {
    Done,       // every card was tried
    Refused,    // the range was not one of card numbers; nothing was sent
    Cancelled,  // stopped between two cards
    Silent,     // kSilentCardsToStop cards in a row got no reply
};

// The grid sgdCardData: after a reset it shows the header and one empty
// row and has no data; the first row added replaces the empty row.
class CardGrid {
  public:
    static constexpr int kColumns = 4;
    static constexpr int kColumnWidths[kColumns] = {80, 105, 49, 232};
    static constexpr const char* kTitles[kColumns] = {"NO", "UID", "FUN", "Description"};
    static constexpr int kRowHeight = 20;

    void reset();
    bool has_data() const { return has_data_; }
    // The data rows (none after a reset).
    const std::vector<files::CardRow>& rows() const { return rows_; }
    // Rows below the header as the grid shows them: one empty row without data.
    int shown_rows() const { return has_data_ ? static_cast<int>(rows_.size()) : 1; }
    // Row `index` (1 = the first below the header) as shown.
    files::CardRow shown_row(int index) const;

    void append(const files::CardRow& row);
    // Add: a row from the typed identifier and code, numbered by its index.
    void add(std::string_view typed_uid, std::string_view typed_code);
    // Update: the rows numbered `number` take the typed identifier and code.
    int update(std::string_view number, std::string_view typed_uid, std::string_view typed_code);
    // Load Form File: the rows of a card file's text (the grid was reset).
    void load(std::string_view file_text);

  private:
    std::vector<files::CardRow> rows_;
    bool has_data_ = false;
};

// One card command with up to three tries, each failed one followed by a
// 100 ms pause; true once a reply of `expected` bytes with STA 0x00 came.
bool card_command(TmxLink& link, const Bytes& frame, int expected);

// Read All: cards Start No to End No. `range` gives the numbers used (the
// fields show them afterwards); each card read is appended to the grid
// (reset first) as it comes. A number outside 0 to 65535 is refused before
// anything is sent (`problem` says which), and the run ends early when
// cancelled or when the reader stops answering (`end`, `problem`).
struct ReadAllResult {
    files::CardRange range;
    int read = 0;
    int failed = 0;
    CardRunEnd end = CardRunEnd::Done;
    std::string problem;  // for Refused and Silent
};
ReadAllResult read_all_cards(TmxLink& link, CardGrid& grid, std::string_view start_text,
                             std::string_view end_text, const CardRunControl& control = {});

// Write All: clears the reader's table, then writes each row that reads as
// numbers. Nothing is sent when the grid has no data (`sent` false).
// It stops early like Read All. A clear the reader refused or did not
// answer leaves its old cards: `cleared` false, `clear_failure` why.
struct WriteAllResult {
    bool sent = false;
    bool cleared = false;
    LinkFailure clear_failure = LinkFailure::None;
    int written = 0;
    int skipped = 0;  // rows that are not numbers, or numbers that do not fit
    int failed = 0;   // rows the reader did not take in three tries
    CardRunEnd end = CardRunEnd::Done;
    std::string problem;  // for Silent
};
WriteAllResult write_all_cards(TmxLink& link, const CardGrid& grid,
                               const CardRunControl& control = {});

// The cards of a run that were not read or written, in words for the
// operator: "3 of 10 cards were not written", with why the run stopped
// before it ("the reader did not answer three cards in a row: ..."); a
// clear that was not taken is named too. Nothing when every card was done.
std::optional<std::string> read_all_shortfall(const ReadAllResult& r);
std::optional<std::string> write_all_shortfall(const WriteAllResult& r, const CardGrid& grid);

// Clear All: resets the grid and clears the reader's table; true when the
// reader confirmed ("Command ok."), false for "Command error!".
bool clear_all_cards(TmxLink& link, CardGrid& grid);

}  // namespace tmx::session
