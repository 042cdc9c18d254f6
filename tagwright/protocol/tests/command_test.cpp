#include <gtest/gtest.h>

#include "tagwright/protocol/bank.h"
#include "tagwright/protocol/command.h"
#include "tagwright/protocol/hex_field.h"
#include "tagwright/protocol/log_text.h"
#include "tagwright/protocol/rmc.h"

namespace tp = tagwright::protocol;
using tp::Bank;

namespace {

struct CommandCase {
    const char* what;
    tp::Command command;
    std::string frame;
    int write_type, read_type;
    unsigned write_ms, read_ms;
};

TEST(Commands, FramesReplyTypesAndTimeOuts) {
    // clang-format off
    const CommandCase cases[] = {
        {"version", tp::version_command(), "\nV\r", 1, 1, 120, 160},
        {"reader check", tp::reader_check_command(), "\nV\r", 1, 1, 120, 640},
        {"reader id", tp::reader_id_command(), "\nS\r", 2, 2, 120, 160},
        {"epc", tp::epc_command(), "\nQ\r", 3, 3, 120, 160},
        {"tid", tp::tid_command(), "\nR2,0,4\r", 4, 4, 120, 160},
        {"multi", tp::multi_command(), "\nU\r", 9, 9, 120, 160},
        {"password", tp::access_password_command("00001234"), "\nP00001234\r", 8, 8, 120, 160},
        {"read", tp::read_command(Bank::Epc, "2", "4"), "\nR1,2,4\r", 4, 4, 120, 160},
        {"write", tp::write_command(Bank::User, "0", "2", "ABC00000"), "\nW3,0,2,ABC00000\r", 5, 5, 240, 640},
        {"select", tp::select_command(Bank::Tid, "20", "8", "AB"), "\nT2,20,8,AB\r", 10, 10, 240, 640},
        {"lock", tp::lock_command("001", "0FF"), "\nL001,0FF\r", 7, 7, 120, 160},
        {"kill written 6 read 10", tp::kill_command("12345678", "7"), "\nK12345678,7\r", 6, 10, 240, 640},
        {"rmc", tp::rmc_command("M0,54,0,2"), "\nM0,54,0,2\r", 16, 16, 120, 160},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.command.frame, c.frame);
        EXPECT_EQ(c.command.write_reply_type, c.write_type);
        EXPECT_EQ(c.command.read_reply_type, c.read_type);
        EXPECT_EQ(c.command.write_timeout_ms, c.write_ms);
        EXPECT_EQ(c.command.read_timeout_ms, c.read_ms);
    }
    // The frame goes out without a terminating zero: 8 bytes for R1,2,4.
    EXPECT_EQ(tp::read_command(Bank::Epc, "2", "4").frame.size(), 8u);
    EXPECT_EQ(tp::access_password_command("00000012").frame.size(), 11u);
    EXPECT_EQ(tp::tx_log_text(tp::read_command(Bank::Epc, "2", "4").frame), "[TX] <LF>R1,2,4<CR>");
    EXPECT_EQ(tp::tx_log_text(tp::epc_command().frame), "[TX] <LF>Q<CR>");
    EXPECT_EQ(tp::ToLogText("a\r\nb\n"), "a<CR><LF>b<LF>");
}

TEST(Banks, NamesDigitsAndDefaults) {
    EXPECT_EQ(tp::parse_bank("reserved"), Bank::Reserved);
    EXPECT_EQ(tp::parse_bank("EPC"), Bank::Epc);
    EXPECT_EQ(tp::parse_bank("Tid"), Bank::Tid);
    EXPECT_EQ(tp::parse_bank("user"), Bank::User);
    EXPECT_EQ(tp::parse_bank("0"), Bank::Reserved);
    EXPECT_EQ(tp::parse_bank("3"), Bank::User);
    EXPECT_EQ(tp::parse_bank("4"), std::nullopt);
    EXPECT_EQ(tp::parse_bank("epc1"), std::nullopt);
    EXPECT_EQ(tp::parse_bank(""), std::nullopt);
    EXPECT_EQ(tp::bank_name(Bank::User), "USER");
    EXPECT_EQ(tp::bank_defaults(Bank::Tid).length, "4");
    EXPECT_EQ(tp::bank_defaults(Bank::Epc).address, "2");
    EXPECT_EQ(tp::bank_defaults(Bank::User).length, "1");
}

TEST(HexToInt, ValuesAndNonDigits) {
    EXPECT_EQ(tp::HexToInt(""), 0u);
    EXPECT_EQ(tp::HexToInt("3FFF"), 0x3FFFu);
    EXPECT_EQ(tp::HexToInt("3fff"), 0x3FFFu);
    EXPECT_EQ(tp::HexToInt("1G"), 0x10u);  // a non-digit counts as 0 in its place
    EXPECT_EQ(tp::HexToInt("FFFFFFFF"), 0xFFFFFFFFu);
    // Too long for 32 bits: saturates, so "100000000" cannot pose as 0.
    EXPECT_EQ(tp::HexToInt("100000000"), 0xFFFFFFFFu);
}

TEST(RmcKeys, LinesOfTheKeyTable) {
    EXPECT_EQ(tp::rmc_keys().size(), 10u);
    EXPECT_EQ(tp::find_rmc_key(1067)->line, "M0,73,0,37");
    EXPECT_TRUE(tp::find_rmc_key("pair")->long_press);
    const tp::RmcKey* power = tp::find_rmc_key("power");
    EXPECT_EQ(power->line, "M0,53,0,2");
    EXPECT_EQ(power->alternate, "M0,73,0,2");
    // Red OFF and blue OFF send the same line and differ in reply colour.
    EXPECT_EQ(tp::find_rmc_key(1063)->line, tp::find_rmc_key(1057)->line);
    EXPECT_NE(tp::find_rmc_key(1063)->reply_colour, tp::find_rmc_key(1057)->reply_colour);
    EXPECT_EQ(tp::find_rmc_key("nope"), nullptr);
    EXPECT_EQ(tp::rmc_key_line("54"), "M0,54,0,2");
    EXPECT_EQ(tp::rmc_command(tp::rmc_key_line("54")).frame.size(), 11u);
    EXPECT_EQ(tp::rmc_command(tp::find_rmc_key("pair")->line).frame.size(), 12u);
    EXPECT_EQ(tp::rmc_log_text("M0,54,0,2"), ">>> M0,54,0,2");
}

}  // namespace
