#include <gtest/gtest.h>

#include <string>

#include "tagwright/protocol/reply.h"

namespace tp = tagwright::protocol;
using tp::CommandKind;
using tp::ReplyKind;

namespace {

struct ReplyCase {
    const char* what;
    CommandKind command;
    std::string reply;  // as the link collected it
    ReplyKind kind;
    std::string text;
};

std::ostream& operator<<(std::ostream& os, const ReplyCase& c) {
    return os << c.what;
}

class Interpretation : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(Interpretation, GivesTheFixedText) {
    const ReplyCase& c = GetParam();
    const tp::Interpretation got = tp::interpret(c.command, c.reply);
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.kind, c.kind);
}

// clang-format off
const ReplyCase kCases[] = {
    // Letter-removing commands keep line feeds and carriage return.
    {"epc keeps line breaks", CommandKind::Epc, "\nQ3000E200\r\n", ReplyKind::Data, "\n3000E200\r\n"},
    {"epc removes every Q", CommandKind::Epc, "\nQAQB\r", ReplyKind::Data, "\nAB\r"},
    {"tid removes every R", CommandKind::Tid, "\nRE2003412\r\n", ReplyKind::Data, "\nE2003412\r\n"},
    {"password removes P", CommandKind::AccessPassword, "\nP\r\n", ReplyKind::Data, "\n\r\n"},
    {"version as received", CommandKind::Version, "\nV1.07\r\n", ReplyKind::AsReceived, "\nV1.07\r\n"},
    {"reader id as received", CommandKind::ReaderId, "\nS0001\r\n", ReplyKind::AsReceived, "\nS0001\r\n"},
    {"rmc as received", CommandKind::Rmc, "\nM\r\n", ReplyKind::AsReceived, "\nM\r\n"},

    // Read.
    {"read data longer than 3", CommandKind::Read, "\nR1234\r\n", ReplyKind::Data, "R1234\r"},
    {"read 4 chars is data", CommandKind::Read, "\nAB\r\r", ReplyKind::Data, "AB\r\r"},
    {"read no tag", CommandKind::Read, "\nR\r\n", ReplyKind::NoTag, "(None tag in RF field.)"},
    {"read R and two more", CommandKind::Read, "\nRA\r", ReplyKind::AsReceived, "RA\r"},
    {"read R alone", CommandKind::Read, "R", ReplyKind::AsReceived, "R"},
    {"read 0", CommandKind::Read, "\n0\r\n", ReplyKind::TagError, "(0: Other Error)"},
    {"read 3", CommandKind::Read, "\n3\r\n", ReplyKind::TagError, "(3: Memory Overrun)"},
    {"read 4", CommandKind::Read, "\n4\r", ReplyKind::TagError, "(4: Memory Locked)"},
    {"read B", CommandKind::Read, "B\r", ReplyKind::TagError, "(B: Insufficient Power)"},
    {"read F short of cr", CommandKind::Read, "F", ReplyKind::TagError, "(F: Non-specific error)"},
    {"read 3 with two more", CommandKind::Read, "3AB", ReplyKind::TagError, "(3: Memory Overrun)"},
    {"read X is not a read code", CommandKind::Read, "X\r", ReplyKind::AsReceived, "X\r"},
    {"read empty", CommandKind::Read, "\n", ReplyKind::AsReceived, ""},

    // Write.
    {"write 0", CommandKind::Write, "\n0\r\n", ReplyKind::TagError, "(0: Other Error)"},
    {"write 4", CommandKind::Write, "\n4\r", ReplyKind::TagError, "(4: Memory Locked)"},
    {"write 0Z", CommandKind::Write, "\n0Z1\r\n", ReplyKind::PartialWrite,
     "(0Z1\r: Other Error, 1\r words is written)"},
    {"write 3Z keeps cr in count", CommandKind::Write, "\n3Z2\r\n", ReplyKind::PartialWrite,
     "(3Z2\r: Memory Overrun, 2\r words is written)"},
    {"write 4Z", CommandKind::Write, "4Z3", ReplyKind::PartialWrite,
     "(4Z3: Memory Locked, 3 words is written)"},
    {"write BZ lower-case power", CommandKind::Write, "\nBZ4\r", ReplyKind::PartialWrite,
     "(BZ4\r: Insufficient power, 4\r words is written)"},
    {"write FZ", CommandKind::Write, "\nFZ10\r", ReplyKind::PartialWrite,
     "(FZ10\r: Non-specific error, 10\r words is written)"},
    {"write Z alone", CommandKind::Write, "\nZ5\r\n", ReplyKind::PartialWrite,
     "(Z5\r: 5\r words is written)"},
    {"write Z with no count", CommandKind::Write, "Z", ReplyKind::PartialWrite,
     "(Z:  words is written)"},
    {"write code without Z", CommandKind::Write, "\n3A\r", ReplyKind::PartialWrite,
     "(3Z\r: Memory Overrun, \r words is written)"},
    {"write lone code", CommandKind::Write, "3", ReplyKind::PartialWrite,
     "(3Z: Memory Overrun,  words is written)"},
    {"write no tag", CommandKind::Write, "\nW\r\n", ReplyKind::NoTag, "(None tag in RF field.)"},
    {"write W and more", CommandKind::Write, "\nW0\r\n", ReplyKind::AsReceived, "W0\r"},
    {"write X", CommandKind::Write, "\nX\r", ReplyKind::TagError, "(X: Out of spec.)"},
    {"write X whatever follows", CommandKind::Write, "\nXZ12\r", ReplyKind::TagError, "(X: Out of spec.)"},
    {"write other", CommandKind::Write, "\nQ\r", ReplyKind::AsReceived, "Q\r"},
    {"write empty", CommandKind::Write, "", ReplyKind::AsReceived, ""},

    // Lock.
    {"lock 3 any length", CommandKind::Lock, "\n3ABCDEF\r\n", ReplyKind::TagError, "(3: Memory Overrun)"},
    {"lock B", CommandKind::Lock, "\nB\r", ReplyKind::TagError, "(B: Insufficient Power)"},
    {"lock no tag", CommandKind::Lock, "\nL\r\n", ReplyKind::NoTag, "(None tag in RF field.)"},
    {"lock L and more", CommandKind::Lock, "\nL0\r", ReplyKind::AsReceived, "L0\r"},
    {"lock X not a lock code", CommandKind::Lock, "\nX\r", ReplyKind::AsReceived, "X\r"},

    // Kill.
    {"kill no tag lacks full stop", CommandKind::Kill, "\nK\r\n", ReplyKind::NoTag, "(None tag in RF field)"},
    {"kill K whatever follows", CommandKind::Kill, "\nK0000\r", ReplyKind::NoTag, "(None tag in RF field)"},
    {"kill F", CommandKind::Kill, "\nF12\r", ReplyKind::TagError, "(F: Non-specific error)"},
    {"kill other", CommandKind::Kill, "\nOK\r", ReplyKind::AsReceived, "OK\r"},

    // Select is only logged.
    {"select as received", CommandKind::Select, "\nT\r\n", ReplyKind::AsReceived, "\nT\r\n"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(AllRules, Interpretation, ::testing::ValuesIn(kCases));

TEST(ReaderCheck, VersionLetterMustStandRightAfterTheLineFeed) {
    EXPECT_TRUE(tp::is_reader_version_reply("\nV1.07\r\n"));
    EXPECT_TRUE(tp::is_reader_version_reply("xV"));
    EXPECT_FALSE(tp::is_reader_version_reply("V1.07\r\n"));
    EXPECT_FALSE(tp::is_reader_version_reply("\n\nV1.07"));
    EXPECT_FALSE(tp::is_reader_version_reply(""));
}

TEST(StatusField, EverythingButDataGoesToTheRedField) {
    EXPECT_FALSE(tp::interpret_read("\nR12345678\r\n").in_status_field());
    EXPECT_TRUE(tp::interpret_read("\nRA\r").in_status_field());
    EXPECT_TRUE(tp::interpret_write("\nZ1\r").in_status_field());
}

}  // namespace
