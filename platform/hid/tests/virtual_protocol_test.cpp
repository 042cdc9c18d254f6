#include "virtual_protocol.h"

#include <gtest/gtest.h>

using namespace platform::hid;

TEST(VirtualProtocol, RegistrationRoundTrip) {
    VirtualDeviceConfig c;
    c.name = "bridge1";
    c.vendor_id = 0x1A2B;
    c.product_id = 0xFFFF;
    c.usage_page = 0x000C;
    c.usage = 0x0001;
    c.input_report_length = 300;
    c.output_report_length = 64;
    c.feature_report_length = 9;
    auto reg = wire::parse_registration(wire::format_registration(c, 4242));
    ASSERT_TRUE(reg);
    EXPECT_EQ(reg->pid, 4242);
    EXPECT_EQ(reg->config.vendor_id, 0x1A2B);
    EXPECT_EQ(reg->config.product_id, 0xFFFF);
    EXPECT_EQ(reg->config.usage_page, 0x000C);
    EXPECT_EQ(reg->config.input_report_length, 300);
    EXPECT_EQ(reg->config.feature_report_length, 9);
    EXPECT_FALSE(wire::parse_registration("vendor=0x1\nproduct=zz\npid=1\n"));
    EXPECT_FALSE(wire::parse_registration("vendor=0x1\nproduct=0x2\n"));  // no owner
}

TEST(VirtualProtocol, NamesSortWithNumbersAsNumbers) {
    EXPECT_TRUE(wire::natural_less("sim2", "sim10"));
    EXPECT_FALSE(wire::natural_less("sim10", "sim2"));
    EXPECT_TRUE(wire::natural_less("a", "b"));
    EXPECT_TRUE(wire::natural_less("sim", "sim1"));
    EXPECT_FALSE(wire::natural_less("sim1", "sim1"));
    EXPECT_TRUE(wire::is_valid_name("qub-bridge_1.a"));
    for (const char* bad : {"", ".hidden", "a/b", "a b"}) EXPECT_FALSE(wire::is_valid_name(bad));
}

// The server takes messages off bytes as they arrive, in any split.
TEST(VirtualProtocol, MessagesAreTakenOnlyWhenWhole) {
    const uint8_t payload[] = {1, 2, 3};
    std::vector<uint8_t> stream = wire::encode_message('O', payload, sizeof payload);
    std::vector<uint8_t> empty = wire::encode_message('G', nullptr, 0);
    stream.insert(stream.end(), empty.begin(), empty.end());
    ASSERT_EQ(stream.size(), 9u);
    for (size_t split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE(split);
        std::vector<uint8_t> inbox(stream.begin(), stream.begin() + static_cast<long>(split));
        std::vector<wire::Message> taken;
        wire::Message m;
        while (wire::take_message(inbox, m)) taken.push_back(m);
        inbox.insert(inbox.end(), stream.begin() + static_cast<long>(split), stream.end());
        while (wire::take_message(inbox, m)) taken.push_back(m);
        ASSERT_EQ(taken.size(), 2u);
        EXPECT_EQ(taken[0].type, 'O');
        EXPECT_EQ(taken[0].payload, std::vector<uint8_t>(payload, payload + 3));
        EXPECT_EQ(taken[1].type, 'G');
        EXPECT_TRUE(taken[1].payload.empty());
        EXPECT_TRUE(inbox.empty());
    }
    EXPECT_TRUE(wire::encode_message('I', payload, 0x10000).empty());  // too long for its header
}
