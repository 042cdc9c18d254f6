// Read All, Write All and Clear All against the simulated reader, and the
// grid's has-data rule.
#include "tmx/session/cards.h"

#include "session_fixture.h"

namespace tmx::session_test {
namespace {

using session::CardGrid;

TEST(CardGridModel, EmptyRowUntilDataThenAddAndUpdate) {
    CardGrid grid;
    grid.reset();
    EXPECT_FALSE(grid.has_data());
    EXPECT_EQ(grid.shown_rows(), 1);
    EXPECT_EQ(grid.shown_row(1), files::CardRow{});
    EXPECT_EQ(grid.update("001", "AB", "1"), 0);

    grid.add("12", "13");
    EXPECT_TRUE(grid.has_data());
    EXPECT_EQ(grid.shown_rows(), 1);
    EXPECT_EQ(grid.shown_row(1), (files::CardRow{"001", "12000000", "013", "Print Screen"}));
    grid.add("FFFFFFFFFF", "99");
    EXPECT_EQ(grid.shown_row(2), (files::CardRow{"002", "FFFFFFFF", "099", ""}));
    EXPECT_EQ(grid.update("002", "1", "0"), 1);
    EXPECT_EQ(grid.shown_row(2), (files::CardRow{"002", "10000000", "000", ""}));

    grid.reset();
    grid.load("12,00AB,7\r\n003 1A2B3C4D 018\r\n");
    ASSERT_EQ(grid.rows().size(), 2u);
    EXPECT_EQ(grid.rows()[0], (files::CardRow{"12", "00AB", "7", "F7"}));
    EXPECT_EQ(grid.rows()[1], (files::CardRow{"003", "1A2B3C4D", "018", "Page Up"}));
}

TEST_F(SessionTest, WriteAllThenReadAllRoundTrip) {
    ASSERT_TRUE(link_->connect());
    CardGrid grid;
    grid.load("1,1A2B3C4D,18\r\n12,00AB,7\r\n300,DEADBEEF,72\r\nx,00000000,1\r\n");
    const auto w = session::write_all_cards(*link_, grid);
    EXPECT_TRUE(w.sent);
    EXPECT_EQ(w.written, 2);
    EXPECT_EQ(w.skipped, 2);  // two hex pairs only; no number
    EXPECT_EQ(frames_of(ins::kClearCards).size(), 1u);
    const auto writes = frames_of(ins::kFunctionCard);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1], (Bytes{0x02, 0x94, 0x01, 0x2C, 0xDE, 0xAD, 0xBE, 0xEF, 72}));

    CardGrid read;
    const auto r = session::read_all_cards(*link_, read, "abc", "1");
    EXPECT_EQ(r.range.start, 1);
    EXPECT_EQ(r.range.end, 1);
    ASSERT_EQ(read.rows().size(), 1u);
    EXPECT_EQ(read.rows()[0], (files::CardRow{"001", "1A2B3C4D", "018", "Page Up"}));

    const size_t before = reader().frames().size();
    EXPECT_EQ(session::read_all_cards(*link_, read, "5", "3").read, 0);
    EXPECT_EQ(reader().frames().size(), before);
    EXPECT_FALSE(read.has_data());

    CardGrid empty;
    EXPECT_FALSE(session::write_all_cards(*link_, empty).sent);
    EXPECT_EQ(reader().frames().size(), before);
}

TEST_F(SessionTest, FailingReaderGetsThreeTriesPerCardAndClearReportsIt) {
    ASSERT_TRUE(link_->connect());
    reader().set_fault(tmx_reader::Fault::StaFailed);
    host_.pauses.clear();
    CardGrid grid;
    grid.append({"001", "00000000", "001", "F1"});
    const auto r = session::read_all_cards(*link_, grid, "1", "2");
    EXPECT_EQ(r.read, 0);
    EXPECT_EQ(r.failed, 2);
    EXPECT_FALSE(grid.has_data());
    EXPECT_EQ(frames_of(ins::kFunctionCard).size(), 6u);
    // Every failed try, the third included, is followed by its pause.
    EXPECT_EQ(host_.pauses, std::vector<uint32_t>(6, 100));

    EXPECT_FALSE(session::clear_all_cards(*link_, grid));
    reader().set_fault(tmx_reader::Fault::None);
    EXPECT_TRUE(session::clear_all_cards(*link_, grid));
}

// Card numbers take two bytes: a range beyond them is refused before
// anything is sent, instead of wrapping or never ending.
TEST_F(SessionTest, ARangeBeyondCardNumbersIsRefused) {
    ASSERT_TRUE(link_->connect());
    const size_t before = reader().frames().size();
    CardGrid grid;
    for (auto [start, end] : {std::pair("65534", "65538"), std::pair("2147483646", "2147483647")}) {
        const auto r = session::read_all_cards(*link_, grid, start, end);
        EXPECT_EQ(r.end, session::CardRunEnd::Refused);
        EXPECT_NE(r.problem.find("is outside 0 to 65535"), std::string::npos) << r.problem;
    }
    EXPECT_EQ(reader().frames().size(), before);
    EXPECT_FALSE(grid.has_data());
}

// A reader that stops answering ends the run after three silent cards;
// a cancel ends it between two cards.
TEST_F(SessionTest, RunsStopOnSilenceAndOnCancel) {
    ASSERT_TRUE(link_->connect());
    link_->set_default_timeouts(60);
    reader().set_fault(tmx_reader::Fault::Silence);
    CardGrid grid;
    auto r = session::read_all_cards(*link_, grid, "1", "9999");
    EXPECT_EQ(r.end, session::CardRunEnd::Silent);
    EXPECT_EQ(r.problem, session::kMsgReaderStoppedAnswering);
    EXPECT_EQ(r.failed, 3);
    EXPECT_EQ(frames_of(ins::kFunctionCard).size(), 9u);

    CardGrid rows;
    for (int i = 0; i < 10; ++i) rows.add("AABBCCDD", "1");
    auto w = session::write_all_cards(*link_, rows);
    EXPECT_EQ(w.end, session::CardRunEnd::Silent);
    EXPECT_EQ(w.failed, 3);

    reader().set_fault(tmx_reader::Fault::None);
    std::atomic<bool> cancel{false};
    host_.on_pump = [&] {
        if (frames_of(ins::kFunctionCard).size() >= 9 + 9 + 2) cancel = true;
    };
    r = session::read_all_cards(*link_, grid, "1", "9999", {&cancel});
    EXPECT_EQ(r.end, session::CardRunEnd::Cancelled);
    EXPECT_EQ(r.read, 2);
    cancel = false;
    host_.on_pump = [&] {
        if (frames_of(ins::kFunctionCard).size() >= 9 + 9 + 2 + 1) cancel = true;
    };
    w = session::write_all_cards(*link_, rows, {&cancel});
    EXPECT_EQ(w.end, session::CardRunEnd::Cancelled);
    EXPECT_EQ(w.written, 1);
}

}  // namespace
}  // namespace tmx::session_test
