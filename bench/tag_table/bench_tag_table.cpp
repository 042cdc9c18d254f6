// Merging multi-tag inventory replies into the counted tag table: the indexed
// table against a straightforward linear search over the rows.
//
// 100 replies of 200 tag records each; reply j holds tags j*100 .. j*100+199
// (modulo 10,000), so every tag is seen twice and the table ends with 10,000
// distinct rows. Tags share a long common prefix, as real EPCs of one batch do.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tagwright/protocol/multi_reply.h"
#include "tagwright/protocol/tag_table.h"

namespace tp = tagwright::protocol;

namespace {

constexpr int kReplies = 100;
constexpr int kTagsPerReply = 200;
constexpr int kDistinctTags = 10000;

std::string tag_text(int n) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "U3000E2003412000000000%06X", n);
    return buf;
}

std::vector<std::string> make_replies() {
    std::vector<std::string> replies;
    for (int j = 0; j < kReplies; ++j) {
        std::string reply = "\n";
        for (int k = 0; k < kTagsPerReply; ++k) {
            reply += tag_text((j * 100 + k) % kDistinctTags);
            reply += "\r\n";
        }
        reply += "U\r\n";
        replies.push_back(std::move(reply));
    }
    return replies;
}

// The table as one would first write it: compare with every row in order.
struct LinearTable {
    std::vector<std::pair<std::string, uint64_t>> rows;
    void merge_reply(std::string_view reply) {
        tp::for_each_multi_tag(reply, [&](std::string_view tag) {
            for (auto& row : rows) {
                if (row.first == tag) {
                    ++row.second;
                    return;
                }
            }
            rows.emplace_back(std::string(tag), 1);
        });
    }
};

template <class Table>
double merge_all_ms(const std::vector<std::string>& replies, Table& table) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& reply : replies) table.merge_reply(reply);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const std::vector<std::string> replies = make_replies();
    std::vector<double> linear_ms, indexed_ms;
    LinearTable linear;
    tp::TagTable indexed;
    for (int run = 0; run < 5; ++run) {
        linear = LinearTable{};
        linear_ms.push_back(merge_all_ms(replies, linear));
    }
    for (int run = 0; run < 21; ++run) {
        indexed = tp::TagTable{};
        indexed_ms.push_back(merge_all_ms(replies, indexed));
    }

    // Both must give the same rows in the same order.
    if (indexed.size() != kDistinctTags || linear.rows.size() != indexed.size()) {
        std::fprintf(stderr, "row count differs: linear %zu indexed %zu\n", linear.rows.size(),
                     indexed.size());
        return 1;
    }
    for (std::size_t i = 0; i < indexed.size(); ++i) {
        if (linear.rows[i].first != indexed.rows()[i].tag ||
            linear.rows[i].second != indexed.rows()[i].count || indexed.rows()[i].count != 2) {
            std::fprintf(stderr, "row %zu differs\n", i);
            return 1;
        }
    }

    const double lin = median(linear_ms);
    const double idx = median(indexed_ms);
    std::printf("replies=%d tags_per_reply=%d distinct=%zu\n", kReplies, kTagsPerReply,
                indexed.size());
    std::printf("merge linear_ms=%.3f indexed_ms=%.3f ratio=%.1f\n", lin, idx, lin / idx);
    return 0;
}
