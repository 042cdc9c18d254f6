#include <gtest/gtest.h>

#include "tmx/frame/console_text.h"

namespace tmx {
namespace {

TEST(HexPairs, PositionsOneFourSeven) {
    struct Case {
        std::string text;
        Bytes bytes;
    } cases[] = {
        {"00 02 01 05 01", {0x00, 0x02, 0x01, 0x05, 0x01}},
        {"0001", {0x00}},                  // pairs only at 1, 4, 7, ...
        {"0G", {0x00}},                    // not hex: 0
        {"ff-AB+cd", {0xFF, 0xAB, 0xCD}},  // separators are not looked at
        {" 1 22", {0x00, 0x22}},           // a blank in a pair: 0
        {"1", {}},                         // a lone character is not a pair
        {"", {}},
        {"12 3", {0x12}},
        {"12 34 ", {0x12, 0x34}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_hex_pairs(c.text), c.bytes) << '"' << c.text << '"';
}

TEST(HexPairs, NeverMoreThanTheRequestBuffer) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "AA ";
    EXPECT_EQ(parse_hex_pairs(text).size(), kRequestBufferSize);
}

TEST(RequestLine, RebuiltFromTheFields) {
    EXPECT_EQ(rebuild_request("02", "22", "00 02 01 05 01"), "02 22 00 02 01 05 01 ");
    EXPECT_EQ(parse_hex_pairs(rebuild_request("02", "22", "00 02 01 05 01")),
              (Bytes{0x02, 0x22, 0x00, 0x02, 0x01, 0x05, 0x01}));
    EXPECT_EQ(rebuild_request("02", "22", ""), "02 22 ");
    EXPECT_EQ(rebuild_request("02", "22", "0001"), "02 22 00 ");
}

TEST(RequestLine, OneCharacterInsShiftsThePairs) {
    const std::string line = rebuild_request("02", "9", "00 02");
    EXPECT_EQ(line, "02 9 00 02 ");
    // The INS pair now holds "9 " and the data pairs straddle the blanks.
    EXPECT_EQ(parse_hex_pairs(line), (Bytes{0x02, 0x00, 0x00, 0x00}));
}

TEST(AsciiInput, EveryCharacterAsHex) {
    EXPECT_EQ(ascii_to_hex("AB"), "41 42 ");
    EXPECT_EQ(ascii_to_hex(""), "");
    EXPECT_EQ(ascii_to_hex("\xE9"), "E9 ");
    EXPECT_EQ(rebuild_request("02", "41", ascii_to_hex("AB")), "02 41 41 42 ");
}

}  // namespace
}  // namespace tmx
