// The multi-read page's table model against a linear search over its rows,
// fed the same inventory replies: 1,000 replies of 20 tag records each over
// 10,000 distinct tags (reply r holds tags (r*20 + k) * 7919 mod 10,000, so
// every tag is seen twice, first in the first 500 replies). Both must give
// the same rows in the same order; each side is timed as the median of a few
// runs.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "multi_tag_model.h"
#include "tagwright/protocol/multi_reply.h"

namespace {

constexpr int kReplies = 1000;
constexpr int kTagsPerReply = 20;
constexpr int kDistinctTags = 10000;
constexpr int kRuns = 9;

std::string tag_text(int n) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "U3000E2003412000000000%06X", n);
    return buf;
}

std::vector<std::string> make_replies() {
    std::vector<std::string> replies;
    replies.reserve(kReplies);
    for (int r = 0; r < kReplies; ++r) {
        std::string reply = "\n";
        for (int k = 0; k < kTagsPerReply; ++k)
            reply += tag_text(static_cast<int>((static_cast<long>(r) * kTagsPerReply + k) * 7919 %
                                               kDistinctTags)) +
                     "\r\n";
        reply += "U\r\n";
        replies.push_back(std::move(reply));
    }
    return replies;
}

// The rows with a plain search from the first to the last.
struct LinearRows {
    std::vector<std::pair<std::string, int>> rows;
    void merge(std::string_view reply) {
        tagwright::protocol::for_each_multi_tag(reply, [&](std::string_view tag) {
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

template <class F>
double median_ms(F&& run) {
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<std::string> replies = make_replies();

    CMultiTagModel model;
    const double ours = median_ms([&] {
        model.Clear();
        for (const std::string& reply : replies) model.MergeReply(reply);
    });
    LinearRows linear;
    const double lin = median_ms([&] {
        linear.rows.clear();
        for (const std::string& reply : replies) linear.merge(reply);
    });

    const auto& rows = model.table().rows();
    bool same = rows.size() == linear.rows.size();
    for (std::size_t i = 0; same && i < rows.size(); ++i)
        same = rows[i].tag == linear.rows[i].first &&
               rows[i].count == static_cast<uint64_t>(linear.rows[i].second);
    if (!same) {
        std::fprintf(stderr, "bench_multi_merge: the model and the linear search disagree\n");
        return 1;
    }
    std::printf("multi merge tags=%zu ours_ms=%.3f linear_ms=%.3f ratio=%.1f\n", rows.size(), ours,
                lin, ours > 0 ? lin / ours : 0.0);
    return 0;
}
