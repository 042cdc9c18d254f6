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

// Report sizes and counts are 32-bit values from the device: a report longer
// than a 16-bit length is refused, never cut down to a small one.
TEST(ReportDescriptor, ReportLengthsUpToTheLimitAndNoFurther) {
    // Collection, 4-byte report size and count, one input field.
    auto input_of = [](uint32_t size, uint32_t count, int fields) {
        std::vector<uint8_t> d = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01};
        for (int i = 0; i < fields; ++i) {
            d.push_back(0x77);
            for (int b = 0; b < 4; ++b) d.push_back(static_cast<uint8_t>(size >> (8 * b)));
            d.push_back(0x97);
            for (int b = 0; b < 4; ++b) d.push_back(static_cast<uint8_t>(count >> (8 * b)));
            d.insert(d.end(), {0x81, 0x02});
        }
        d.push_back(0xC0);
        return d;
    };
    struct Case {
        uint32_t size, count;
        int fields;
        uint32_t length;  // 0: refused
    } cases[] = {
        {8, 0xFFFE, 1, 0xFFFF},          // the longest there is
        {1, 0xFFFE * 8 - 7, 1, 0xFFFF},  // bits rounded up to a whole byte
        {8, 0xFFFF, 1, 0},               // one byte more
        {0x10, 0x80000000, 1, 0},        // 2^32 bytes, once read as 1
        {0xFFFFFFFF, 0xFFFFFFFF, 3, 0},  // a sum past 64 bits
    };
    for (const auto& c : cases) {
        const auto d = input_of(c.size, c.count, c.fields);
        Capabilities caps;
        const bool ok = parse_report_descriptor(d.data(), d.size(), caps);
        EXPECT_EQ(ok, c.length != 0) << c.size << " x " << c.count;
        if (ok) {
            EXPECT_EQ(caps.input_report_length, c.length) << c.size << " x " << c.count;
        }
    }
}
