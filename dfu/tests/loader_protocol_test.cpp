// The block frames: what one end encodes the other finds again, also when
// the byte stream splits, joins or garbles them.
#include "dfu/loader_protocol.h"

#include <gtest/gtest.h>

using namespace dfu::protocol;

namespace {

// Drains the parser: next() hands out one frame at a time until it returns an empty optional.
std::vector<Frame> parse_all(FrameParser& p) {
    std::vector<Frame> out;
    while (auto f = p.next()) out.push_back(std::move(*f));
    return out;
}

}  // namespace

TEST(LoaderFrames, CrcIsCcittFalse) {
    // A braced array has no terminating zero, so the sum covers just the nine digits; a string
    // literal would add a tenth byte and change the result.
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc16(check), 0x29B1);
}

TEST(LoaderFrames, StreamSplitJoinedAndNoisy) {
    const Frame a{Type::Data, 0x1234, {1, 2, 3}};
    // The one payload byte is the value of Type::Data, so the frame type inside a payload must not
    // be mistaken for the header's.
    const Frame b{Type::Ack, 7, {static_cast<uint8_t>(Type::Data)}};
    std::vector<uint8_t> stream{0x00, kFrameStart, 0x99};  // noise and a false start
    for (const Frame& f : {a, b}) {
        auto bytes = encode(f);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // Byte by byte: every split point.
    FrameParser p;
    std::vector<Frame> got;
    for (uint8_t byte : stream) {
        // The span views the loop variable, one byte long. Draining right after each feed shows
        // that a frame comes out whichever byte the stream was cut at.
        p.feed({&byte, 1});
        for (auto& f : parse_all(p)) got.push_back(f);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].seq, 0x1234);
    EXPECT_EQ(got[0].payload, a.payload);
    EXPECT_EQ(got[1].type, Type::Ack);
    // The lower bound leaves open how many rejections the noise costs, as long as the false start
    // counts.
    EXPECT_GE(p.rejected(), 1u);
}

TEST(LoaderFrames, CorruptedFrameIsDropped) {
    auto bytes = encode(Frame{Type::Data, 1, {9, 9}});
    bytes[6] ^= 0x01;
    auto good = encode(Frame{Type::Verify, 2, {}});
    bytes.insert(bytes.end(), good.begin(), good.end());
    FrameParser p;
    p.feed(bytes);
    auto got = parse_all(p);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, Type::Verify);
}

TEST(LoaderFrames, PayloadsRoundTripAndRejectWrongSizes) {
    Begin b{0, 63488, 0xBEEF, 56};
    auto back = decode_begin(encode_begin(b));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->length, 63488u);
    EXPECT_EQ(back->checksum, 0xBEEFu);
    EXPECT_EQ(back->block_size, 56);
    EXPECT_FALSE(decode_begin(std::vector<uint8_t>(12)));

    auto info = decode_info(encode_info(Info{1, 63488, 56}));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->capacity, 63488u);
    // Just the first byte is altered after encoding, so the length stays what encode_info()
    // produces and the refusal cannot come from the size.
    auto wrong_magic = encode_info(Info{});
    wrong_magic[0] = 'X';
    EXPECT_FALSE(decode_info(wrong_magic));

    auto nak = decode_answer(nak_frame(Type::Data, 5, Reason::OutOfOrder, 3));
    ASSERT_TRUE(nak);
    EXPECT_FALSE(nak->ack);
    EXPECT_EQ(nak->reason, Reason::OutOfOrder);
    EXPECT_EQ(nak->expected_block, 3);
    // A frame of another type gives no answer at all, which differs from a decoded answer whose
    // ack is false.
    EXPECT_FALSE(decode_answer(Frame{Type::Info, 0, {}}));
}
