#include "report_layout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace qublink;

namespace {
std::vector<uint8_t> block(size_t n) {
    std::vector<uint8_t> b(n);
    std::iota(b.begin(), b.end(), uint8_t{1});
    return b;
}
}  // namespace

// Byte 0 carries the count, the payload follows from byte 1, the rest is 0;
// never more than the report holds.
TEST(ReportLayout, OutputReportOf64Bytes) {
    for (size_t count : {0u, 1u, 62u, 63u, 64u}) {
        SCOPED_TRACE(count);
        auto payload = block(count);
        std::vector<uint8_t> report(64, 0xCC);
        size_t taken = pack_output_report(payload.data(), count, report.data(), report.size());
        size_t expected = std::min<size_t>(count, 63);
        EXPECT_EQ(taken, expected);
        EXPECT_EQ(report[0], expected);
        for (size_t i = 0; i < expected; ++i) EXPECT_EQ(report[1 + i], payload[i]);
        for (size_t i = 1 + expected; i < report.size(); ++i) EXPECT_EQ(report[i], 0);
    }
}

TEST(ReportLayout, BlocksSplitIntoFullReportsAndOneShorterLast) {
    struct Case {
        size_t block;
        std::vector<size_t> counts;
    };
    const std::vector<Case> cases = {{1, {1}},        {63, {63}},      {64, {63, 1}},
                                     {100, {63, 37}}, {126, {63, 63}}, {127, {63, 63, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        auto payload = block(c.block);
        std::vector<uint8_t> joined;
        std::vector<size_t> counts;
        for (size_t done = 0; done < c.block;) {
            std::vector<uint8_t> report(64);
            size_t k = pack_output_report(payload.data() + done, c.block - done, report.data(), 64);
            counts.push_back(report[0]);
            joined.insert(joined.end(), report.begin() + 1, report.begin() + 1 + k);
            done += k;
        }
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(joined, payload);
    }
}

TEST(ReportLayout, ReportTooShortForPayloadTakesNothing) {
    uint8_t report[1] = {0xCC};
    uint8_t byte = 7;
    EXPECT_EQ(pack_output_report(&byte, 1, report, 1), 0u);
    EXPECT_EQ(report[0], 0);
    EXPECT_EQ(pack_output_report(&byte, 1, nullptr, 0), 0u);
}

// Byte 0 as a signed count: 1 to 127 carry payload, 0 and 128 to 255 none;
// a count past the end of the report is cut to the report.
TEST(ReportLayout, InputReportPayload) {
    struct Case {
        uint8_t count;
        size_t report_length;
        size_t expected;
    };
    const std::vector<Case> cases = {{0, 64, 0},   {1, 64, 1},    {62, 64, 62},    {63, 64, 63},
                                     {64, 64, 63}, {127, 64, 63}, {127, 200, 127}, {128, 200, 0},
                                     {200, 64, 0}, {255, 64, 0},  {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.count) << " in " << c.report_length);
        std::vector<uint8_t> report(c.report_length, 0xAB);
        report[0] = c.count;
        InputPayload p = unpack_input_report(report.data(), report.size());
        EXPECT_EQ(p.size, c.expected);
        if (p.size > 0) {
            EXPECT_EQ(p.data, report.data() + 1);
        }
    }
    EXPECT_EQ(unpack_input_report(nullptr, 0).size, 0u);
}
