#include "tmx_files/card_file.h"

#include <cctype>
#include <cstdio>

#include "tmx_files/delimited_text.h"
#include "tmx_files/function_keys.h"
#include "tmx_files/text_numbers.h"

namespace tmx::files {

namespace {

constexpr uint8_t kStx = 0x02;
constexpr uint8_t kInsCard = 0x94;
constexpr uint8_t kInsClearCards = 0x93;
constexpr size_t kUidChars = 8;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One or two hex digits; a pair cut short at the end of the cell is one.
std::optional<uint8_t> hex_pair(std::string_view pair) {
    if (pair.empty() || pair.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : pair) {
        const int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + d;
    }
    return static_cast<uint8_t>(value);
}

std::string_view cut(std::string_view s, size_t pos, size_t count) {
    if (pos >= s.size()) return {};
    return s.substr(pos, count);
}

}  // namespace

std::string complete_card_file_name(std::string_view chosen) {
    std::string name(trim(chosen));
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find("TXT") == std::string::npos) name += ".txt";
    return name;
}

std::string write_card_file(const std::vector<CardRow>& rows) {
    std::string text;
    for (const CardRow& row : rows) text += row.number + "," + row.uid + "," + row.code + "\r\n";
    return text;
}

std::vector<CardRow> read_card_file(std::string_view text) {
    // An editor's UTF-8 byte-order mark is no part of the first card's number.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    std::vector<CardRow> rows;
    for (const std::string& line : split_lines(text)) {
        const std::vector<std::string> fields = split_delimited(trim(line));
        CardRow row;
        std::string* cells[] = {&row.number, &row.uid, &row.code};
        for (size_t i = 0; i < 3 && i < fields.size(); ++i)
            *cells[i] = std::string(trim(fields[i]));
        if (fields.size() >= 3) {
            if (const auto code = parse_decimal(fields[2])) row.name = function_key_name(*code);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

CardRow card_row(int number, const std::array<uint8_t, 4>& uid, uint8_t code) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", uid[0], uid[1], uid[2], uid[3]);
    return CardRow{format_000(number), hex, format_000(code), std::string(function_key_name(code))};
}

std::string padded_uid(std::string_view typed) {
    std::string uid = std::string(typed) + "00000000";
    uid.resize(kUidChars);
    return uid;
}

CardRow added_row(int row_index, std::string_view typed_uid, std::string_view typed_code) {
    const auto code = parse_decimal(typed_code);
    if (!code) return {};
    return CardRow{format_000(row_index), padded_uid(typed_uid), format_000(*code),
                   std::string(function_key_name(*code))};
}

int update_rows(std::vector<CardRow>& rows, std::string_view number, std::string_view typed_uid,
                std::string_view typed_code) {
    const auto code = parse_decimal(typed_code);
    if (!code) return 0;
    int changed = 0;
    for (CardRow& row : rows) {
        if (row.number != number) continue;
        row.uid = padded_uid(typed_uid);
        row.code = format_000(*code);
        row.name = function_key_name(*code);
        ++changed;
    }
    return changed;
}

std::optional<CardWrite> card_write_of(const CardRow& row) {
    CardWrite card;
    const auto number = parse_decimal(row.number);
    const auto code = parse_decimal(row.code);
    if (!number || !code) return std::nullopt;
    if (*number < 0 || *number > kMaxCardNumber || *code < 0 || *code > kMaxFunctionCode)
        return std::nullopt;
    card.number = *number;
    card.code = *code;
    for (size_t i = 0; i < card.uid.size(); ++i) {
        const auto byte = hex_pair(cut(row.uid, 2 * i, 2));
        if (!byte) return std::nullopt;
        card.uid[i] = *byte;
    }
    return card;
}

namespace {
std::string outside(std::string_view what, int value, int max) {
    return std::string(what) + " " + std::to_string(value) + " is outside 0 to " +
           std::to_string(max);
}
}  // namespace

std::optional<std::string> card_rows_out_of_range(const std::vector<CardRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const CardRow& row = rows[i];
        std::string why;
        const auto number = parse_decimal(row.number);
        const auto code = parse_decimal(row.code);
        if (number && (*number < 0 || *number > kMaxCardNumber))
            why = outside("card number", *number, kMaxCardNumber);
        else if (code && (*code < 0 || *code > kMaxFunctionCode))
            why = outside("function code", *code, kMaxFunctionCode);
        if (!why.empty())
            return "row " + std::to_string(i + 1) + " (" + row.number + "," + row.uid + "," +
                   row.code + "): " + why;
    }
    return std::nullopt;
}

std::optional<std::string> card_range_problem(const CardRange& range) {
    if (range.start < 0 || range.start > kMaxCardNumber)
        return outside("Start No", range.start, kMaxCardNumber);
    if (range.end < 0 || range.end > kMaxCardNumber)
        return outside("End No", range.end, kMaxCardNumber);
    return std::nullopt;
}

std::array<uint8_t, 2> card_number_bytes(int number) {
    return {static_cast<uint8_t>((number >> 8) & 0xFF), static_cast<uint8_t>(number & 0xFF)};
}

std::vector<uint8_t> card_read_frame(int number) {
    const auto n = card_number_bytes(number);
    return {kStx, kInsCard, n[0], n[1]};
}

std::vector<uint8_t> card_write_frame(const CardWrite& card) {
    const auto n = card_number_bytes(card.number);
    return {kStx,        kInsCard,    n[0],
            n[1],        card.uid[0], card.uid[1],
            card.uid[2], card.uid[3], static_cast<uint8_t>(card.code & 0xFF)};
}

std::vector<uint8_t> card_clear_frame() {
    return {kStx, kInsClearCards, 0x55, 0xAA};
}

CardRange card_read_range(std::string_view start_text, std::string_view end_text) {
    return CardRange{parse_decimal_or(start_text, 1), parse_decimal_or(end_text, 100)};
}

}  // namespace tmx::files
