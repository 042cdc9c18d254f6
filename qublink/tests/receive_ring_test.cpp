#include "receive_ring.h"

#include <gtest/gtest.h>

#include <vector>

using qublink::ReceiveRing;

namespace {
std::vector<uint8_t> pattern(size_t n, size_t from = 0) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((from + i) % 251);
    return b;
}
}  // namespace

TEST(ReceiveRing, HoldsAtMost8191AndDropsTheOldestCountingIt) {
    ReceiveRing ring;
    auto bytes = pattern(8191);
    ring.store(bytes.data(), bytes.size());
    EXPECT_EQ(ring.unread(), 8191u);
    EXPECT_EQ(ring.overwritten_bytes(), 0u);

    auto more = pattern(1, 8191);
    ring.store(more.data(), 1);  // one more drops byte 0
    EXPECT_EQ(ring.unread(), 8191u);
    EXPECT_EQ(ring.overwritten_bytes(), 1u);
    EXPECT_EQ(ring.stored_bytes(), 8192u);

    std::vector<uint8_t> out(9000);
    bool found_empty = false;
    ASSERT_EQ(ring.take(out.data(), out.size(), found_empty), 8191u);
    EXPECT_TRUE(found_empty);
    out.resize(8191);
    EXPECT_EQ(out, pattern(8191, 1));
}

TEST(ReceiveRing, TakeStopsAtTheCountOrWhenEmpty) {
    ReceiveRing ring;
    auto bytes = pattern(10);
    ring.store(bytes.data(), bytes.size());
    uint8_t out[10];
    bool found_empty = true;
    EXPECT_EQ(ring.take(out, 4, found_empty), 4u);
    EXPECT_FALSE(found_empty);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(ring.take(out, 10, found_empty), 6u);
    EXPECT_TRUE(found_empty);
    EXPECT_EQ(ring.take(out, 1, found_empty), 0u);
    EXPECT_TRUE(found_empty);

    // Indices that wrap many times keep the stream in order.
    std::vector<uint8_t> got;
    size_t next = 0;
    for (int round = 0; round < 10; ++round) {
        auto chunk = pattern(3000, next);
        next += chunk.size();
        ring.store(chunk.data(), chunk.size());
        std::vector<uint8_t> part(2500);
        part.resize(ring.take(part.data(), part.size(), found_empty));
        got.insert(got.end(), part.begin(), part.end());
    }
    std::vector<uint8_t> rest(8191);
    rest.resize(ring.take(rest.data(), rest.size(), found_empty));
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, pattern(next));
    EXPECT_EQ(ring.overwritten_bytes(), 0u);
    ring.store(bytes.data(), bytes.size());
    ring.clear();
    EXPECT_EQ(ring.unread(), 0u);
    EXPECT_EQ(ring.overwritten_bytes(), 0u);
}
