#include "tmx_files/card_file.h"

#include <gtest/gtest.h>

#include "tmx_files/function_keys.h"
#include "tmx_files/text_numbers.h"

namespace tf = tmx::files;
using tf::CardRow;

TEST(FunctionKeys, NamesUsagesAndHelpLines) {
    EXPECT_EQ(tf::function_key_name(1), "F1");
    EXPECT_EQ(tf::function_key_name(7), "F7");
    EXPECT_EQ(tf::function_key_name(13), "Print Screen");
    EXPECT_EQ(tf::function_key_name(46), "Keypad =");
    EXPECT_EQ(tf::function_key_name(47), "F13");
    EXPECT_EQ(tf::function_key_name(58), "F24");
    EXPECT_EQ(tf::function_key_name(72), "Keyboard Volume Dn");
    for (int code : {0, -1, 73, 99}) EXPECT_EQ(tf::function_key_name(code), "") << code;
    EXPECT_EQ(tf::function_key_usage(1), 0x3A);
    EXPECT_EQ(tf::function_key_usage(72), 0x81);

    const auto lines = tf::function_help_lines();
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_EQ(lines[0], "001 -> F1 ");
    EXPECT_EQ(lines[38], "039 -> Keypad 8 Up5 ");
    EXPECT_EQ(lines[44], "045 -> Keyboard Powe");
    EXPECT_EQ(lines[71], "072 -> Keyboard Volu");
}

TEST(CardFileName, TxtAnywhereKeepsTheName) {
    EXPECT_EQ(tf::complete_card_file_name("cards.TXT"), "cards.TXT");
    EXPECT_EQ(tf::complete_card_file_name("cards"), "cards.txt");
    EXPECT_EQ(tf::complete_card_file_name("mytxtfile"), "mytxtfile");
    EXPECT_EQ(tf::complete_card_file_name("  /tmp/a b  "), "/tmp/a b.txt");
    EXPECT_EQ(tf::complete_card_file_name("cards.csv"), "cards.csv.txt");
}

TEST(CardFile, WritesRowsWithoutNamesAndReadsThemBack) {
    const std::vector<CardRow> rows = {{"003", "1A2B3C4D", "018", "Page Up"},
                                       {"004", "00000000", "013", "Print Screen"}};
    const std::string text = tf::write_card_file(rows);
    EXPECT_EQ(text, "003,1A2B3C4D,018\r\n004,00000000,013\r\n");
    EXPECT_EQ(tf::read_card_file(text), rows);
    // A file an editor saved with a UTF-8 byte-order mark keeps its first card;
    // the mark counts only at the start.
    EXPECT_EQ(tf::read_card_file("\xEF\xBB\xBF" + text), rows);
    EXPECT_EQ(tf::read_card_file("003,1A2B3C4D,018\r\n\xEF\xBB\xBF"
                                 "004,00000000,013\r\n")[1]
                  .number,
              "\xEF\xBB\xBF"
              "004");
}

TEST(CardFile, LinesLoadAsFarAsTheyGo) {
    const std::string text =
        "12,00AB,7\n"
        "  5 , 11223344 , 46  \n"
        "6,AABBCCDD\n"     // too few fields
        "7,AABBCCDD,x\n"   // code is no number
        "8,AABBCCDD,99\n"  // a code without a key
        "\n";
    const std::vector<CardRow> want = {
        {"12", "00AB", "7", "F7"},  {"5", "11223344", "46", "Keypad ="}, {"6", "AABBCCDD", "", ""},
        {"7", "AABBCCDD", "x", ""}, {"8", "AABBCCDD", "99", ""},         {"", "", "", ""},
    };
    EXPECT_EQ(tf::read_card_file(text), want);
}

TEST(CardWrite, RowsThatCannotBeSentAreSkipped) {
    // 12,00AB,7 loads fine but has only two hex pairs.
    EXPECT_FALSE(tf::card_write_of({"12", "00AB", "7", "F7"}));
    EXPECT_FALSE(tf::card_write_of({"x", "11223344", "7", ""}));
    EXPECT_FALSE(tf::card_write_of({"12", "11223344", "", ""}));
    EXPECT_FALSE(tf::card_write_of({"12", "1122334G", "7", ""}));

    const auto card = tf::card_write_of({"300", "1a2B3C4d", "018", ""});
    ASSERT_TRUE(card);
    EXPECT_EQ(tf::card_write_frame(*card),
              (std::vector<uint8_t>{0x02, 0x94, 0x01, 0x2C, 0x1A, 0x2B, 0x3C, 0x4D, 18}));
    // A cell of seven characters ends in a one-digit pair.
    const auto short_pair = tf::card_write_of({"1", "1234567", "1", ""});
    ASSERT_TRUE(short_pair);
    EXPECT_EQ(short_pair->uid[3], 0x07);
}

TEST(CardFrames, NumberGoesHighByteFirst) {
    EXPECT_EQ(tf::card_read_frame(300), (std::vector<uint8_t>{0x02, 0x94, 0x01, 0x2C}));
    EXPECT_EQ(tf::card_read_frame(7), (std::vector<uint8_t>{0x02, 0x94, 0x00, 0x07}));
    EXPECT_EQ(tf::card_clear_frame(), (std::vector<uint8_t>{0x02, 0x93, 0x55, 0xAA}));
}

TEST(CardRows, ReadAddAndUpdate) {
    EXPECT_EQ(tf::card_row(7, {0x1A, 0x2B, 0x3C, 0x0D}, 18),
              (CardRow{"007", "1A2B3C0D", "018", "Page Up"}));

    EXPECT_EQ(tf::added_row(3, "AB", "13"), (CardRow{"003", "AB000000", "013", "Print Screen"}));
    EXPECT_EQ(tf::added_row(3, "1122334455", "0"), (CardRow{"003", "11223344", "000", ""}));
    EXPECT_EQ(tf::added_row(3, "", "99").name, "");
    EXPECT_EQ(tf::added_row(3, "11", "x"), CardRow{});

    std::vector<CardRow> rows = {{"001", "11111111", "001", "F1"},
                                 {"002", "22222222", "002", "F2"}};
    EXPECT_EQ(tf::update_rows(rows, "002", "FF", "18"), 1);
    EXPECT_EQ(rows[1], (CardRow{"002", "FF000000", "018", "Page Up"}));
    EXPECT_EQ(tf::update_rows(rows, "001", "FF", "no"), 0);
    EXPECT_EQ(rows[0].uid, "11111111");
}

TEST(CardRange, FallsBackPerField) {
    const auto range = [](const char* s, const char* e) {
        const auto r = tf::card_read_range(s, e);
        return std::pair(r.start, r.end);
    };
    EXPECT_EQ(range("1", "10"), std::pair(1, 10));
    EXPECT_EQ(range("5", "3"), std::pair(5, 3));  // reads nothing
    EXPECT_EQ(range("abc", "10"), std::pair(1, 10));
    EXPECT_EQ(range("2", ""), std::pair(2, 100));
}

TEST(TextNumbers, DecimalAndThreeDigitPattern) {
    EXPECT_EQ(tf::parse_decimal("  42"), 42);
    EXPECT_EQ(tf::parse_decimal("-7"), -7);
    EXPECT_EQ(tf::parse_decimal("+7"), 7);
    for (const char* bad : {"", " ", "42 ", "4x", "0x10", "-", "99999999999"})
        EXPECT_FALSE(tf::parse_decimal(bad)) << bad;
    EXPECT_EQ(tf::parse_decimal("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(tf::format_000(7), "007");
    EXPECT_EQ(tf::format_000(300), "300");
    EXPECT_EQ(tf::format_000(1234), "1234");
    EXPECT_EQ(tf::format_000(-7), "-007");
}

namespace {

// Numbers that do not fit the frame's bytes would wrap onto other cards:
// 65537 is card 1, code 258 is code 2. Such rows are never sent, and the
// first of them is named.
TEST(CardWrite, NumbersOutsideTheirBytesAreRefusedNamingTheRow) {
    const auto rows = tmx::files::read_card_file(
        "001,AAAAAAAA,001\r\n65537,BBBBBBBB,002\r\n-65535,CCCCCCCC,003\r\n");
    EXPECT_EQ(tmx::files::card_rows_out_of_range(rows),
              "row 2 (65537,BBBBBBBB,002): card number 65537 is outside 0 to 65535");
    EXPECT_FALSE(tmx::files::card_write_of(rows[1]));
    EXPECT_FALSE(tmx::files::card_write_of(rows[2]));
    EXPECT_EQ(tmx::files::card_rows_out_of_range({rows[0], rows[2]}),
              "row 2 (-65535,CCCCCCCC,003): card number -65535 is outside 0 to 65535");
    const auto code = tmx::files::read_card_file("65535,AAAAAAAA,258\r\n");
    EXPECT_EQ(tmx::files::card_rows_out_of_range(code),
              "row 1 (65535,AAAAAAAA,258): function code 258 is outside 0 to 255");
    EXPECT_FALSE(tmx::files::card_write_of(code[0]));
    // The ends of the ranges are cards like any other; rows that are no
    // numbers at all are skipped by Write All, not refused here.
    const auto edges =
        tmx::files::read_card_file("000,AAAAAAAA,000\r\n65535,AAAAAAAA,255\r\nx,y,z\r\n");
    EXPECT_FALSE(tmx::files::card_rows_out_of_range(edges));
    ASSERT_TRUE(tmx::files::card_write_of(edges[1]));
    EXPECT_EQ(tmx::files::card_write_of(edges[1])->number, 65535);
}

TEST(CardRange, NumbersOutsideTwoBytesAreRefused) {
    const auto problem = [](const char* s, const char* e) {
        return tmx::files::card_range_problem(tmx::files::card_read_range(s, e));
    };
    EXPECT_FALSE(problem("0", "65535"));
    EXPECT_FALSE(problem("5", "3"));
    EXPECT_EQ(problem("65534", "65538"), "End No 65538 is outside 0 to 65535");
    EXPECT_EQ(problem("2147483646", "2147483647"), "Start No 2147483646 is outside 0 to 65535");
    EXPECT_EQ(problem("-1", "3"), "Start No -1 is outside 0 to 65535");
}

}  // namespace
