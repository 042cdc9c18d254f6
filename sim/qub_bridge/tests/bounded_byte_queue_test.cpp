// The bridge's buffer towards the host: the oldest sends go whole, also one
// that has been half taken, and what stays comes out in order.
#include "qub_bridge/bounded_byte_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string take(qub_bridge::BoundedByteQueue& q, size_t max) {
    std::string out(max, '\0');
    out.resize(q.take(reinterpret_cast<uint8_t*>(out.data()), max));
    return out;
}

void push(qub_bridge::BoundedByteQueue& q, const std::string& s) {
    q.push(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(BoundedByteQueue, DropsTheOldestSendsWhole) {
    qub_bridge::BoundedByteQueue q(8);
    push(q, "abc");
    push(q, "def");
    EXPECT_EQ(take(q, 2), "ab");  // "c" of the first send is left
    push(q, "ghijk");             // 1 + 3 + 5 > 8: the rest of "abc" goes
    EXPECT_EQ(q.size(), 8u);
    EXPECT_EQ(q.dropped(), 1u);
    push(q, "l");  // and now "def"
    EXPECT_EQ(q.dropped(), 4u);
    EXPECT_EQ(take(q, 100), "ghijkl");
    EXPECT_TRUE(q.empty());

    // A send larger than the whole buffer keeps its newest bytes.
    push(q, "0123456789");
    EXPECT_EQ(take(q, 100), "23456789");
    EXPECT_EQ(q.dropped(), 6u);
}

}  // namespace
