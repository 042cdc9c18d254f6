// The settings Open derives from the list selections.
#include <gtest/gtest.h>

#include "line_config.h"

using namespace ferrow;
using platform::serial::LineSettings;
using platform::serial::Parity;
using platform::serial::StopBits;

TEST(FerrowLineConfig, SelectionsMapByListIndex) {
    LineSettings reported;
    reported.baud = 4800;
    reported.byte_size = 7;
    reported.parity = Parity::Mark;
    reported.rts_cts = true;  // flow control stays as the driver reported it

    struct Case {
        PortChoice choice;
        uint32_t baud;
        Parity parity;
        StopBits stop;
    } const cases[] = {
        {{0, 11, 0, 0}, 115200, Parity::None, StopBits::One},  // the initial selections
        {{0, 12, 1, 2}, 128000, Parity::Even, StopBits::Two},  // insertion order, not text order
        {{0, 7, 0, 1}, 14400, Parity::Odd, StopBits::One},
        {{0, 0, 5, 7}, 110, Parity::Mark, StopBits::Two},  // unknown parity index: kept
        {{0, 13, 0, 0}, 256000, Parity::None, StopBits::One},
        {{0, 14, 0, 0}, 4800, Parity::None, StopBits::One},  // baud index out of range: kept
        {{0, -1, 3, 0}, 4800, Parity::None, StopBits::Two},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "baud index " << c.choice.baud_index);
        LineSettings s = apply_choice(reported, c.choice);
        EXPECT_EQ(s.baud, c.baud);
        EXPECT_EQ(s.byte_size, 8);
        EXPECT_EQ(s.parity, c.parity);
        EXPECT_EQ(s.stop_bits, c.stop);
        EXPECT_TRUE(s.rts_cts);
    }
}

TEST(FerrowLineConfig, PortNamesAndTimeouts) {
    EXPECT_EQ(port_name_for(0), "COM1:");
    EXPECT_EQ(port_name_for(3), "COM4:");
    platform::serial::Timeouts t = apply_timeouts({1, 2, 3, 4, 5});
    EXPECT_EQ(t.read_interval, 250u);
    EXPECT_EQ(t.read_total_multiplier, 10u);
    EXPECT_EQ(t.read_total_constant, 100u);
    EXPECT_EQ(t.write_total_multiplier, 0u);
    EXPECT_EQ(t.write_total_constant, 0u);
}
