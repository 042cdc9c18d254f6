// The automatic test loop and reader action against the simulated reader.
#include "tmx/session/test_page.h"

#include "session_fixture.h"

namespace tmx::session_test {
namespace {

TEST(AutoTestLine, DateTimeAndIdentifierNewestByteFirst) {
    ReceiveBuffer reply;
    for (size_t i = 1; i <= 9; ++i) reply.bytes[3 + i] = static_cast<uint8_t>(i);
    std::tm when{};
    when.tm_mon = 2;
    when.tm_mday = 3;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    EXPECT_EQ(session::auto_test_log_line(when, reply), "03/03 14:05:09   UID=090807060504030201");
}

TEST(ReaderActionFrame, FlagsAndTime) {
    struct Case {
        session::ActionFlags flags;
        const char* time;
        Bytes frame;
    } cases[] = {
        {{}, "50", {0x02, 0x91, 0x0F, 0x32}},
        {{}, "300", {0x02, 0x91, 0x0F, 0x2C}},
        {{}, "abc", {0x02, 0x91, 0x0F, 0x32}},
        {{true, false, false, false}, "", {0x02, 0x91, 0x01, 0x32}},
        {{false, true, false, true}, "7", {0x02, 0x91, 0x0A, 0x07}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(session::reader_action_frame(c.flags, c.time), c.frame) << c.time;
}

TEST_F(SessionTest, ReaderActionReachesTheReader) {
    ASSERT_TRUE(link_->connect());
    EXPECT_TRUE(session::reader_action(*link_, {false, false, true, false}, "20"));
    uint8_t time = 0;
    EXPECT_EQ(reader().last_action(&time), 0x04);
    EXPECT_EQ(time, 20);
    reader().set_fault(tmx_reader::Fault::StaFailed);
    EXPECT_FALSE(session::reader_action(*link_, {}, "20"));
}

TEST_F(SessionTest, AutoTestLogsCardsUntilTheFlagIsCleared) {
    ASSERT_TRUE(link_->connect());
    std::vector<std::string> log;
    bool running = true;
    session::AutoTestHooks hooks;
    hooks.running = [&] { return running; };
    hooks.now = [] {
        std::tm t{};
        t.tm_mon = 11;
        t.tm_mday = 31;
        t.tm_hour = 9;
        return t;
    };
    hooks.logged = [&](const std::string& line) { log.insert(log.begin(), line); };
    // A page change while the second card's pause runs.
    host_.on_pump = [&] {
        if (log.size() == 2) running = false;
    };
    EXPECT_EQ(session::run_auto_test(*link_, hooks), 2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "12/31 09:00:00   UID=00000080315C19A204");
    const auto actions = frames_of(ins::kReaderAction);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0], (Bytes{0x02, 0x91, 0x05, 0x32}));
    EXPECT_EQ(frames_of(ins::kReadCard).size(), 2u);  // ended within the turn
}

TEST_F(SessionTest, AutoTestWithoutCardPollsSilently) {
    ASSERT_TRUE(link_->connect());
    reader().set_fault(tmx_reader::Fault::StaFailed);
    int polls = 0;
    session::AutoTestHooks hooks;
    hooks.running = [&] { return polls < 3; };
    hooks.now = [] { return std::tm{}; };
    host_.on_pump = [&] { polls = static_cast<int>(frames_of(ins::kReadCard).size()); };
    EXPECT_EQ(session::run_auto_test(*link_, hooks), 0);
    EXPECT_TRUE(frames_of(ins::kReaderAction).empty());
}

}  // namespace
}  // namespace tmx::session_test
