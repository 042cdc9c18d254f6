// Which fields a reply fills, in which colour, and how a script reads it.
#include <gtest/gtest.h>

#include "tagwright/session/plan.h"
#include "tagwright/session/reply_display.h"

namespace ts = tagwright::session;

namespace {

ts::Exchange exchange_of(const ts::Plan& plan) {
    return std::get<ts::Send>(plan.back()).exchange;
}

std::string outputs(const ts::ReplyShown& shown) {
    std::string out;
    for (const auto& o : shown.outputs) {
        if (!out.empty()) out += " | ";
        out += std::to_string(ts::control_id(o.field)) +
               (o.colour == ts::TextColour::Red ? " red " : " ") + o.text;
    }
    return out;
}

struct Case {
    const char* what;
    ts::Plan plan;
    std::string reply;
    std::string outputs;
    ts::Outcome outcome;
};

TEST(ReplyDisplay, FillsThePagesFieldsAndJudgesTheOutcome) {
    ts::ReaderFields f;
    f.bit_data = "F";
    using O = ts::Outcome;
    // clang-format off
    const Case cases[] = {
        {"epc data keeps its line breaks", ts::plan_epc(), "\nQ3000E200\r\n", "1015 \n3000E200\r\n", O::Success},
        {"epc with no tag", ts::plan_epc(), "\nQ\r\n", "1015 \n\r\n", O::ReaderError},
        {"tid with no tag", ts::plan_tid(), "\nR\r\n", "1038 \n\r\n", O::ReaderError},
        {"read data empties the status", ts::plan_read(f), "\nR11112222\r\n", "1027 R11112222\r | 1080 red ", O::Success},
        {"read with no tag", ts::plan_read(f), "\nR\r\n", "1080 red (None tag in RF field.) | 1027 ", O::ReaderError},
        {"read out of spec is no data", ts::plan_read(f), "\nX\r\n", "1080 red X\r | 1027 ", O::ReaderError},
        {"read error code", ts::plan_read(f), "\n3\r\n", "1080 red (3: Memory Overrun) | 1027 ", O::ReaderError},
        {"write done", ts::plan_write(f), "\nZ1\r\n", "1080 red (Z1\r: 1\r words is written)", O::Success},
        {"partial write", ts::plan_write(f), "\n3Z2\r\n", "1080 red (3Z2\r: Memory Overrun, 2\r words is written)", O::ReaderError},
        {"lock accepted", ts::plan_lock(f), "\nOK\r\n", "1081 red OK\r", O::Success},
        {"lock no tag", ts::plan_lock(f), "\nL\r\n", "1081 red (None tag in RF field.)", O::ReaderError},
        {"lock out of spec", ts::plan_lock(f), "\nX\r\n", "1081 red X\r", O::ReaderError},
        {"kill out of spec", ts::plan_kill(f), "\nX\r\n", "1055 red X\r", O::ReaderError},
        {"password out of spec", ts::plan_access_password(f), "\nX\r\n", "1027 \nX\r\n", O::ReaderError},
        {"kill no tag", ts::plan_kill(f), "\nK\r\n", "1055 red (None tag in RF field)", O::ReaderError},
        {"select is only logged", ts::plan_select(f), "\nT1\r\n", "", O::Success},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ts::ReplyShown shown = ts::show_reply(exchange_of(c.plan), c.reply);
        EXPECT_EQ(outputs(shown), c.outputs);
        EXPECT_EQ(shown.outcome, c.outcome);
        EXPECT_EQ(shown.log_lines, std::vector<std::string>{c.reply});
    }
}

TEST(ReplyDisplay, AnInventoryLogsEachTagRecordAsItsOwnLine) {
    const ts::ReplyShown shown =
        ts::show_reply(exchange_of(ts::plan_multi()), "\nU3000AA\r\nU3000BB\r\nU\r\n");
    EXPECT_EQ(shown.log_lines, (std::vector<std::string>{"U3000AA\r\n", "U3000BB\r\n", "U\r\n"}));
    EXPECT_TRUE(shown.outputs.empty());
}

}  // namespace
