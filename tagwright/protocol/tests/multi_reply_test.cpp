#include <gtest/gtest.h>

#include "tagwright/protocol/multi_reply.h"
#include "tagwright/protocol/tag_table.h"

namespace tp = tagwright::protocol;
using Texts = std::vector<std::string>;

namespace {

const std::string kTwoTags = "\nUT1\r\nUT2\r\nU\r\n";

TEST(MultiReply, PiecesForTheLogAndTagsForTheTable) {
    EXPECT_EQ(tp::split_multi_reply(kTwoTags), (Texts{"\n", "UT1\r\n", "UT2\r\n", "U\r\n"}));
    EXPECT_EQ(tp::multi_log_pieces(kTwoTags), (Texts{"UT1\r\n", "UT2\r\n", "U\r\n"}));
    EXPECT_EQ(tp::multi_tag_texts(kTwoTags), (Texts{"UT1", "UT2"}));
}

TEST(MultiReply, EdgeShapes) {
    // No tag record: one log line with the final piece, no tag.
    EXPECT_EQ(tp::multi_log_pieces("\nU\r\n"), (Texts{"U\r\n"}));
    EXPECT_EQ(tp::multi_tag_texts("\nU\r\n"), Texts{});
    // No "U" at all, and an empty reply.
    EXPECT_EQ(tp::split_multi_reply("\r\n"), (Texts{"\r\n"}));
    EXPECT_EQ(tp::multi_log_pieces("\r\n"), Texts{});
    EXPECT_EQ(tp::multi_tag_texts(""), Texts{});
    // A reply starting with "U" has an empty first piece.
    EXPECT_EQ(tp::split_multi_reply("UA\r\nU"), (Texts{"", "UA\r\n", "U"}));
    // Records too short for their CR LF lose what there is, never more.
    EXPECT_EQ(tp::multi_tag_texts("UUXU"), (Texts{"", ""}));
}

TEST(TagTable, CountsInFirstSeenOrder) {
    tp::TagTable table;
    EXPECT_EQ(table.merge_reply("\nUT1\r\nUT2\r\nU\r\n"), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(table.merge_reply("\nUT2\r\nUT3\r\nU\r\n"), (std::vector<std::size_t>{1, 2}));
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.rows()[0].tag, "UT1");
    EXPECT_EQ(table.rows()[0].count_text(), "1");
    EXPECT_EQ(table.rows()[1].tag, "UT2");
    EXPECT_EQ(table.rows()[1].count_text(), "2");
    EXPECT_EQ(table.rows()[2].tag, "UT3");  // appended at the end
    EXPECT_EQ(table.rows()[2].count_text(), "1");
}

TEST(TagTable, SameTagTwiceInOneReplyAndCaseMatters) {
    tp::TagTable table;
    table.merge_reply("\nUab\r\nUAB\r\nUab\r\nU\r\n");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.rows()[0].tag, "Uab");
    EXPECT_EQ(table.rows()[0].count, 2u);
    EXPECT_EQ(table.rows()[1].tag, "UAB");
    EXPECT_EQ(table.rows()[1].count, 1u);
}

TEST(TagTable, EmptyReplyChangesNothingAndClearStartsAgain) {
    tp::TagTable table;
    table.merge_reply(kTwoTags);
    EXPECT_TRUE(table.merge_reply("\nU\r\n").empty());
    EXPECT_EQ(table.size(), 2u);
    table.clear();
    EXPECT_TRUE(table.empty());
    table.merge_reply("\nUT2\r\nU\r\n");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.rows()[0].tag, "UT2");
    EXPECT_EQ(table.rows()[0].count, 1u);
}

TEST(TagTable, IndexStaysRightWhileRowsGrow) {
    // Enough distinct tags to make the row storage move several times.
    tp::TagTable table;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 2000; ++i) table.merge_tag("U" + std::to_string(i));
    }
    ASSERT_EQ(table.size(), 2000u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(table.rows()[i].tag, "U" + std::to_string(i));
        ASSERT_EQ(table.rows()[i].count, 2u);
    }
}

}  // namespace
