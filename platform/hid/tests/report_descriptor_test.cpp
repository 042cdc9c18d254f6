#include "report_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

using platform::hid::Capabilities;
using platform::hid::parse_report_descriptor;

namespace {

Capabilities parse(const std::vector<uint8_t>& d) {
    Capabilities caps;
    EXPECT_TRUE(parse_report_descriptor(d.data(), d.size(), caps));
    return caps;
}

}  // namespace

// A bridge-like descriptor without report identifiers: 63 data bytes each
// way and an 8-byte feature report, in a consumer control collection.
TEST(ReportDescriptor, LengthsCountTheIdentifierByteWithoutReportIds) {
    std::vector<uint8_t> d = {0x05, 0x0C,                    // usage page (consumer)
                              0x09, 0x01,                    // usage (consumer control)
                              0xA1, 0x01,                    // collection (application)
                              0x15, 0x00, 0x26, 0xFF, 0x00,  // logical 0..255
                              0x75, 0x08,                    // report size 8
                              0x95, 0x3F,                    // report count 63
                              0x09, 0x01, 0x81, 0x02,        // input
                              0x09, 0x01, 0x91, 0x02,        // output
                              0x95, 0x08,                    // report count 8
                              0x09, 0x01, 0xB1, 0x02,        // feature
                              0xC0};
    Capabilities caps = parse(d);
    EXPECT_EQ(caps.usage_page, 0x000C);
    EXPECT_EQ(caps.usage, 0x0001);
    EXPECT_EQ(caps.input_report_length, 64u);
    EXPECT_EQ(caps.output_report_length, 64u);
    EXPECT_EQ(caps.feature_report_length, 9u);
}

// With report identifiers the longest report decides; bits of fields of one
// report add up; push and pop restore the report size.
TEST(ReportDescriptor, LongestReportPerTypeWithReportIds) {
    std::vector<uint8_t> d = {
        0x06, 0x00, 0xFF,  // usage page (vendor 0xFF00)
        0x09, 0x02, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08,
        0x95, 0x10, 0x81, 0x02,                          // id 1: 16 bytes in
        0x85, 0x02, 0x95, 0x20, 0x81, 0x02,              // id 2: 32 bytes in
        0xA4, 0x75, 0x01, 0x95, 0x04, 0x81, 0x02, 0xB4,  // id 2: + 4 bits (push/pop)
        0x95, 0x02, 0x91, 0x02,                          // id 2: 2 bytes out
        0xC0};
    Capabilities caps = parse(d);
    EXPECT_EQ(caps.usage_page, 0xFF00);
    EXPECT_EQ(caps.usage, 0x0002);
    EXPECT_EQ(caps.input_report_length, 1u + 33u);
    EXPECT_EQ(caps.output_report_length, 3u);
    EXPECT_EQ(caps.feature_report_length, 0u);
}

TEST(ReportDescriptor, RefusesTruncatedOrUnbalancedInput) {
    Capabilities caps;
    const std::vector<std::vector<uint8_t>> bad = {
        {},                              // no collection at all
        {0x05, 0x0C, 0x09},              // item cut short
        {0x05, 0x0C, 0x09, 0x01, 0xC0},  // end without collection
        {0xB4},                          // pop without push
    };
    for (const auto& d : bad) EXPECT_FALSE(parse_report_descriptor(d.data(), d.size(), caps));
}
