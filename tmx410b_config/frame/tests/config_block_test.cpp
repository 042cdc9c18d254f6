// Every block both ways, with the bytes the reader sees.
#include <gtest/gtest.h>

#include "tmx/frame/config_block.h"
#include "tmx/frame/factory_settings.h"
#include "tmx/frame/frame.h"

namespace tmx {
namespace {

TEST(UsbMode, BitsAreInvertedWhereTheBoxesSayDisable) {
    struct Case {
        UsbMode mode;
        Bytes bytes;
    } cases[] = {
        {{false, false, false, false, 5}, {0x81, 5}},
        {{true, false, false, false, 5}, {0x80, 5}},
        {{false, true, true, true, 200}, {0x07, 200}},
        {{true, true, true, true, 0}, {0x06, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mode.encode(), c.bytes);
        const UsbMode back = UsbMode::decode(c.bytes[0], c.bytes[1]);
        EXPECT_EQ(back.encode(), c.bytes);
        EXPECT_EQ(back.usb_keypad, c.mode.usb_keypad);
        EXPECT_EQ(back.add_enter, c.mode.add_enter);
    }
    // Bits the tool does not use are ignored when decoding.
    const UsbMode odd = UsbMode::decode(0x78, 1);
    EXPECT_TRUE(odd.usb_keypad);
    EXPECT_TRUE(odd.add_enter);
    EXPECT_FALSE(odd.usb_auto);
}

TEST(ReadMode, AllBoxesWithScanFiveAndSameTen) {
    ReadMode m;
    m.read_auto = m.same_card = m.check_uid = m.beep = m.led = true;
    m.scan_time = 5;
    m.same_time = 10;
    EXPECT_EQ(config_write_frame(block::kReadModeAddress, block::kReadModeLength, m.encode()),
              (Bytes{0x02, 0x92, 0x02, 0x04, 0xE3, 0x05, 0x0A, 0x00}));
    const ReadMode back = ReadMode::decode(0x21, 7, 9);
    EXPECT_FALSE(back.read_auto);
    EXPECT_FALSE(back.same_card);
    EXPECT_TRUE(back.check_uid);
    EXPECT_FALSE(back.beep);
    EXPECT_TRUE(back.led);
    EXPECT_EQ(back.scan_time, 7);
    EXPECT_EQ(back.same_time, 9);
}

TEST(ReadMode, AutoReadSwitchNeverSetsCheckUid) {
    EXPECT_EQ(auto_read_flags(true, true, true, true), 0xC3);
    EXPECT_EQ(auto_read_flags(false, false, false, true), 0x01);
}

TEST(IdFormat, EncodesOrderAndDecodesOutOfRange) {
    IdFormat f;
    f.bit_shift = 3;
    f.byte_shift = 16;
    f.auto_read = true;
    f.msb_first = true;
    f.dec_reverse = true;
    f.format_index = 8;
    f.byte_max = 12;
    EXPECT_EQ(f.encode(), (Bytes{3, 16, 1, 6, 8, 12}));
    f.msb_first = f.dec_reverse = false;
    f.auto_read = false;
    EXPECT_EQ(f.encode()[2], 0);
    EXPECT_EQ(f.encode()[3], 1);

    const uint8_t shifted[6] = {20, 17, 2, 2, 9, 5};
    const IdFormat back = IdFormat::decode(shifted);
    EXPECT_EQ(back.bit_shift, 0);  // 20 is beyond the bar
    EXPECT_EQ(back.byte_shift, 0);
    EXPECT_FALSE(back.auto_read);  // only 1 means on
    EXPECT_TRUE(back.msb_first);
    EXPECT_FALSE(back.dec_reverse);
    EXPECT_EQ(back.format_index, -1);  // no item selected
    EXPECT_EQ(back.byte_max, 5);
}

TEST(IdFormat, FormatList) {
    ASSERT_EQ(id_format_names().size(), 9u);
    EXPECT_EQ(id_format_names()[1], "HEXADECIMAL");
    EXPECT_EQ(id_format_names()[8], "6H-->3D,5D");
}

TEST(UartAndWiegand, IndexesAndTheirValues) {
    EXPECT_EQ(encode_uart_index(9), 10);  // 115200
    EXPECT_EQ(uart_speed_names()[9], "115200");
    EXPECT_EQ(decode_uart_index(10), 9);
    EXPECT_EQ(decode_uart_index(1), 0);
    EXPECT_EQ(decode_uart_index(0), -1);
    EXPECT_EQ(decode_uart_index(11), -1);
    EXPECT_EQ(decode_wiegand_index(6), 6);
    EXPECT_EQ(decode_wiegand_index(7), -1);
    EXPECT_EQ(wiegand_names()[0], "26 bits");
}

TEST(ReadPageBlocks, BothWays) {
    EXPECT_EQ((DataShift{4, 16}.encode()), (Bytes{4, 16}));
    EXPECT_EQ(DataShift::decode(17, 3).bit_shift, 0);
    EXPECT_EQ(DataShift::decode(17, 3).byte_shift, 3);

    TagRead r{true, true, 48, true};
    EXPECT_EQ(r.encode(), (Bytes{1, 1, 48, 2}));
    EXPECT_EQ((TagRead{}.encode()), (Bytes{0, 0, 0, 1}));
    const uint8_t four[4] = {1, 0, 9, 1};
    const TagRead back = TagRead::decode(four);
    EXPECT_TRUE(back.auto_read);
    EXPECT_FALSE(back.ascii);
    EXPECT_EQ(back.byte_max, 9);
    EXPECT_FALSE(back.msb_first);

    TagRange range{2, 9, 3};
    EXPECT_EQ(
        config_write_frame(block::kTagRangeAddress, block::kTagRangeWriteLength, range.encode()),
        (Bytes{0x02, 0x92, 0x15, 0x09, 2, 9, 3}));
    EXPECT_EQ(config_write_reply_length(config_write_frame(
                  block::kTagRangeAddress, block::kTagRangeWriteLength, range.encode())),
              8);
}

TEST(RangeCoupling, KeepsAtMostEightWordsNeverReversed) {
    struct Case {
        bool start_moved;
        int start, end;
        int want_start, want_end;
    } cases[] = {
        {true, 5, 3, 5, 5},  {true, 0, 20, 0, 8}, {true, 2, 10, 2, 10}, {false, 3, 20, 12, 20},
        {false, 5, 2, 2, 2}, {false, 0, 8, 0, 8}, {false, 0, 9, 1, 9},  {false, 250, 255, 250, 255},
    };
    for (const auto& c : cases) {
        const RangePair got = c.start_moved ? couple_on_start_change(c.start, c.end)
                                            : couple_on_end_change(c.start, c.end);
        EXPECT_EQ(got.start, c.want_start) << c.start << "," << c.end;
        EXPECT_EQ(got.end, c.want_end) << c.start << "," << c.end;
    }
}

TEST(Frames, ConfigFramesAndTheirReplyLengths) {
    EXPECT_EQ(config_read_frame(0, 2), (Bytes{0x02, 0x92, 0x00, 0x02}));
    EXPECT_EQ(config_read_reply_length(2), 7);
    EXPECT_EQ(config_read_reply_length(6), 11);
    const Bytes usb = config_write_frame(0, 2, {0x81, 5});
    EXPECT_EQ(usb, (Bytes{0x02, 0x92, 0x00, 0x02, 0x81, 0x05}));
    EXPECT_EQ(config_write_reply_length(usb), 7);
    EXPECT_EQ(config_write_reply_length(config_write_frame(6, 1, {10})), 6);
    EXPECT_EQ(config_write_reply_length(config_write_frame(2, 4, {0x80})), 6);
}

}  // namespace
// The factory settings as the reader's block holds them after 02 A3.
TEST(FactorySettings, TheBlockOfTheFactorySettings) {
    Bytes expected(64, 0);
    const Bytes head{0x81, 5, 0xC3, 5, 10, 0, 10, 0, 0, 0, 1, 1,
                     1,    0, 0,    0, 0,  1, 0,  0, 0, 0, 3, 1};
    std::copy(head.begin(), head.end(), expected.begin());
    EXPECT_EQ(factory_block_bytes(), expected);
    EXPECT_EQ(kFactorySettings.uart_index, 9);
    EXPECT_EQ(uart_speed_names()[static_cast<size_t>(kFactorySettings.uart_index)], "115200");
    EXPECT_EQ(power_names()[static_cast<size_t>(kFactorySettings.power_index)], "18");
    EXPECT_EQ(id_format_names()[static_cast<size_t>(kFactorySettings.id_format.format_index)],
              "HEXADECIMAL");
}

}  // namespace tmx
