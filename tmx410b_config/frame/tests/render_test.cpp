#include <gtest/gtest.h>

#include "tmx/frame/render.h"

namespace tmx {
namespace {

TEST(RenderRequest, TwoByteVersionRequest) {
    const RequestText r = render_request(frame(ins::kVersion));
    EXPECT_EQ(r.full, "02 A1 ");
    EXPECT_EQ(r.stx, "02");
    EXPECT_EQ(r.ins, "A1");
    EXPECT_EQ(r.data, "");
}

TEST(RenderRequest, DataWithoutItsFinalBlank) {
    const RequestText r = render_request({0x02, 0x92, 0x00, 0x02, 0xFF});
    EXPECT_EQ(r.full, "02 92 00 02 FF ");
    EXPECT_EQ(r.data, "00 02 FF");
}

TEST(RenderReply, FieldsAsciiAndFullLine) {
    ReceiveBuffer b;
    const uint8_t bytes[] = {0x02, 0x41, 0x00, 0x41, 0x0D, 0x7E, 0x7F, 0x20, 0x1F};
    std::copy(std::begin(bytes), std::end(bytes), b.bytes.begin());
    b.count = 9;
    const ReplyText r = render_reply(b);
    EXPECT_EQ(r.stx, "02");
    EXPECT_EQ(r.ins, "41");
    EXPECT_EQ(r.sta, "00");
    EXPECT_EQ(r.data, "41 0D 7E 7F 20 1F ");
    EXPECT_EQ(r.ascii, "A.~. .");
    EXPECT_EQ(r.full, "02 41 00 41 0D 7E 7F 20 1F ");
}

TEST(RenderReply, ThreeBytesHaveNoData) {
    ReceiveBuffer b;
    b.bytes[0] = 0x02;
    b.bytes[1] = 0xA3;
    b.bytes[2] = 0x10;
    b.count = 3;
    const ReplyText r = render_reply(b);
    EXPECT_EQ(r.full, "02 A3 10 ");
    EXPECT_EQ(r.data, "");
    EXPECT_EQ(r.ascii, "");
    EXPECT_EQ(blank_reply().stx, "__");
}

}  // namespace
}  // namespace tmx
