// Function cards as the Card page keeps them: grid rows of card number,
// card identifier, function code and key name, the card text files, and
// the reader frames that read, write and clear cards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tmx::files {

// One grid row: the four cells as they stand ("007", "1A2B3C4D", "018",
// "Page Up"). Cells that could not be filled stay empty.
struct CardRow {
    std::string number;
    std::string uid;
    std::string code;
    std::string name;

    bool operator==(const CardRow&) const = default;
};

// Default file names of the save and open dialogs, in the program's folder.
inline constexpr std::string_view kCardSaveFileName = "fun_card.txt";
inline constexpr std::string_view kCardLoadFileName = "card.txt";
inline constexpr std::string_view kCardFileFilter = "txt files(*.txt)|*.txt";

// The chosen name, trimmed, with ".txt" added unless its upper-case form
// holds "TXT" anywhere (cards.TXT and mytxtfile stay as they are).
std::string complete_card_file_name(std::string_view chosen);

// A card file: per row "number,uid,code" and CR LF; the name is not stored.
std::string write_card_file(const std::vector<CardRow>& rows);

// One row per line of the file. Each line is trimmed and split at commas
// (blanks separate fields too); cells 0 to 2 take fields 0 to 2, trimmed,
// and the name comes from field 2 read as a decimal code. A line with
// fewer fields, or a code that is no number, leaves the rest of its row
// empty.
std::vector<CardRow> read_card_file(std::string_view text);

// The row of a card read from the reader: number, identifier bytes in
// "%02X", code and its name.
CardRow card_row(int number, const std::array<uint8_t, 4>& uid, uint8_t code);

// The identifier as Add and Update store it: the typed text followed by
// "00000000", cut to 8 characters.
std::string padded_uid(std::string_view typed);

// The row that Add appends as row `row_index`; an empty row when the typed
// code is no decimal number.
CardRow added_row(int row_index, std::string_view typed_uid, std::string_view typed_code);

// Update: every row whose number cell equals `number` gets the padded
// identifier, the code in the "000" pattern and its name. Returns how many
// rows changed; nothing changes when the code is no number.
int update_rows(std::vector<CardRow>& rows, std::string_view number, std::string_view typed_uid,
                std::string_view typed_code);

// Card numbers go to the reader in two bytes, function codes in one.
constexpr int kMaxCardNumber = 65535;
constexpr int kMaxFunctionCode = 255;

// What Write All sends for a row: number and code as decimal numbers, the
// identifier bytes from the hex pairs at characters 1-2, 3-4, 5-6 and 7-8
// of the identifier cell. Empty when any of them is no number, or the
// number or code does not fit its bytes (65537 would be card 1); the row is
// then skipped without a command.
struct CardWrite {
    int number = 0;
    std::array<uint8_t, 4> uid{};
    int code = 0;
};
std::optional<CardWrite> card_write_of(const CardRow& row);

// The first row whose card number or function code is a number outside its
// range, named by its place and its cells: "row 2 (65537,BBBBBBBB,002):
// card number 65537 is outside 0 to 65535". Empty when there is none.
std::optional<std::string> card_rows_out_of_range(const std::vector<CardRow>& rows);

// Reader frames (instruction 0x94 reads or writes one card, 0x93 clears the
// table); the card number goes high byte first: card 300 is 01 2C.
constexpr size_t kCardReplyLength = 8;
constexpr size_t kCardClearReplyLength = 3;
std::array<uint8_t, 2> card_number_bytes(int number);
std::vector<uint8_t> card_read_frame(int number);
std::vector<uint8_t> card_write_frame(const CardWrite& card);
std::vector<uint8_t> card_clear_frame();

// The range Read All walks: Start No as a decimal number (1 when it is
// none) to End No (100 when it is none); Start above End reads nothing.
struct CardRange {
    int start = 1;
    int end = 100;
};
CardRange card_read_range(std::string_view start_text, std::string_view end_text);
// Why a range cannot be read: "Start No 70000 is outside 0 to 65535", or
// the same for End No; empty when both fit.
std::optional<std::string> card_range_problem(const CardRange& range);

}  // namespace tmx::files
