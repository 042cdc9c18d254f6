#include <gtest/gtest.h>

#include "tmx/frame/uhf_text.h"

namespace tmx {
namespace {

ReceiveBuffer reply_of(const std::string& bytes) {
    ReceiveBuffer r;
    for (size_t i = 0; i < bytes.size(); ++i) r.bytes[i] = static_cast<uint8_t>(bytes[i]);
    r.count = static_cast<int>(bytes.size());
    return r;
}

TEST(UhfText, ReadFramesAndReplyLengths) {
    const std::string tail = epc_command_tail(2, 0, 2);
    EXPECT_EQ(tail, "2,0,2");
    const Bytes f = uhf_frame(uhf_read_text(tail));
    EXPECT_EQ(f, (Bytes{0x02, 0x41, 'R', '2', ',', '0', ',', '2'}));
    EXPECT_EQ(uhf_read_reply_length(2), 12);
    EXPECT_EQ(uhf_read_text(epc_command_tail(1, 0, 4)), "R1,0,4");
    EXPECT_EQ(uhf_read_text(epc_command_tail(3, 255, 8)), "R3,255,8");
}

TEST(UhfText, WritePadsShortInputAndCutsLongInput) {
    const std::string tail = epc_command_tail(1, 2, 8);
    EXPECT_EQ(uhf_write_text(tail, 8, "ABCDE"), "W1,2,8,ABCDE" + std::string(27, '0'));
    EXPECT_EQ(uhf_write_text(epc_command_tail(1, 0, 1), 1, "123456"), "W1,0,1,1234");
    EXPECT_EQ(etag_write_text("AB"), "W1,2,4,AB00000000000000");
    EXPECT_EQ(etag_write_text(std::string(20, 'F')), "W1,2,4," + std::string(16, 'F'));
}

TEST(UhfText, ReadReplyNeedsItsLengthAndStatus) {
    const std::string data = "R" + std::string("E2001234");
    EXPECT_EQ(uhf_read_data(reply_of(std::string("\x02\x41\x00", 3) + data), 2), "E2001234");
    EXPECT_FALSE(uhf_read_data(reply_of(std::string("\x02\x41\x00", 3) + "R1234"), 2));
    EXPECT_FALSE(uhf_read_data(reply_of(std::string("\x02\x41\x10", 3) + data), 2));
}

TEST(UhfText, WriteReplyNeedsOk) {
    EXPECT_TRUE(uhf_write_ok(reply_of(std::string("\x02\x41\x00W:OK\r", 8))));
    EXPECT_FALSE(uhf_write_ok(reply_of(std::string("\x02\x41\x00W:NO\r", 8))));
    EXPECT_FALSE(uhf_write_ok(reply_of(std::string("\x02\x41\x10W:OK\r", 8))));
    EXPECT_FALSE(uhf_write_ok(reply_of(std::string("\x02\x41\x00W:OK", 7))));
}

TEST(UhfText, PowerAndBandQueries) {
    struct Case {
        std::string chars;
        std::optional<int> power, band;
    } cases[] = {
        {"14", 20, 4}, {"1F", 27, 4}, {"07", 7, 4},  {"00", 0, -1},
        {"01", 1, 0},  {"05", 5, 4},  {"1b", 27, 4}, {"G1", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const ReceiveBuffer r = reply_of(std::string("\x02\x41\x00N", 4) + c.chars);
        EXPECT_EQ(decode_power_reply(r), c.power) << c.chars;
        EXPECT_EQ(decode_band_reply(r), c.band) << c.chars;
    }
    EXPECT_FALSE(decode_power_reply(reply_of(std::string("\x02\x41\x00N14X", 7))));
    EXPECT_EQ(power_set_text(20), "N1,14");
    EXPECT_EQ(band_set_text(4), "N5,05");
    EXPECT_EQ(power_names().size(), 28u);
    EXPECT_EQ(power_names()[kDefaultPowerIndex], "18");
    EXPECT_EQ(power_names()[27], "25");
    EXPECT_EQ(band_names()[kDefaultBandIndex], "EU 865~868");
}

TEST(UhfText, ETagIncrementWrapsTheLowHalf) {
    EXPECT_EQ(etag_increment("00000000FFFFFFFF"), "0000000000000000");
    EXPECT_EQ(etag_increment("ABCDEF0000000009"), "ABCDEF000000000A");
    EXPECT_EQ(etag_increment("1234567800ffffff"), "1234567801000000");
    EXPECT_FALSE(etag_increment("12345678XXXXXXXX"));
    EXPECT_FALSE(etag_increment("1234"));
}

}  // namespace
}  // namespace tmx
