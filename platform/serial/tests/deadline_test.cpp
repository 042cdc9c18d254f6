#include <gtest/gtest.h>

#include "deadline.h"

using platform::serial::Timeouts;
using namespace platform::serial::detail;

TEST(SerialDeadline, ReadPlanFollowsTheWindowsRules) {
    Timeouts t;
    t.read_interval = Timeouts::kMaxTimeout;
    EXPECT_TRUE(plan_read(t, 10).return_at_once);

    t = {};
    t.read_interval = 20;
    t.read_total_multiplier = 10;
    t.read_total_constant = 200;
    ReadPlan p = plan_read(t, 1);
    EXPECT_TRUE(p.has_total);
    EXPECT_EQ(p.total_ms, 210);
    EXPECT_TRUE(p.has_interval);
    // Before the first byte only the total counts; after it the interval too.
    EXPECT_EQ(next_read_wait_ms(p, 1000, -1, 1000), 210);
    EXPECT_EQ(next_read_wait_ms(p, 1000, 1100, 1105), 15);
    EXPECT_EQ(next_read_wait_ms(p, 1000, 1200, 1205), 5);  // total is nearer
    EXPECT_EQ(next_read_wait_ms(p, 1000, -1, 5000), 0);

    t = {};  // nothing set: wait without limit
    EXPECT_EQ(next_read_wait_ms(plan_read(t, 4), 0, -1, 100), -1);
}

TEST(SerialDeadline, FirstBytesRuleAndHugeTotals) {
    Timeouts t;
    t.read_interval = Timeouts::kMaxTimeout;
    t.read_total_multiplier = Timeouts::kMaxTimeout;
    t.read_total_constant = 300;
    ReadPlan p = plan_read(t, 64);
    EXPECT_TRUE(p.return_first_bytes);
    EXPECT_EQ(next_read_wait_ms(p, 0, -1, 0), 300);

    // A total past what one wait can take is clamped, never wrapped.
    t = {};
    t.read_total_multiplier = 0xFFFFFFF0u;
    t.read_total_constant = 100;
    EXPECT_EQ(next_read_wait_ms(plan_read(t, 64), 0, -1, 0), INT32_MAX);
}

TEST(SerialDeadline, WriteTotal) {
    Timeouts t;
    EXPECT_LT(write_total_ms(t, 100), 0);
    t.write_total_multiplier = 20;
    t.write_total_constant = 200;
    EXPECT_EQ(write_total_ms(t, 3), 260);
}
