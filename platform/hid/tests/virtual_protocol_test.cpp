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
