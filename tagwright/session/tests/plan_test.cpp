// Plans of the reader page's commands, written out step by step.
#include <gtest/gtest.h>

#include <functional>

#include "tagwright/protocol/log_text.h"
#include "tagwright/session/plan.h"

namespace ts = tagwright::session;
namespace tp = tagwright::protocol;

namespace {

// "set 1042 00000012 | send <LF>P00000012<CR> | refuse 1022 ... | go-on ..."
std::string script(const ts::Plan& plan) {
    std::string out;
    for (const ts::Step& step : plan) {
        if (!out.empty()) out += " | ";
        if (const auto* set = std::get_if<ts::SetField>(&step)) {
            out += "set " + std::to_string(tp::control_id(set->field)) + " " + set->text;
        } else if (const auto* r = std::get_if<ts::Refuse>(&step)) {
            out += std::string(r->ends_command ? "refuse " : "go-on ") +
                   std::to_string(tp::control_id(r->refusal.field)) + " " + r->refusal.text;
        } else {
            out += "send " + tp::ToLogText(std::get<ts::Send>(step).exchange.command.frame);
        }
    }
    return out;
}

struct Case {
    const char* what;
    std::function<void(ts::ReaderFields&)> edit;
    std::function<ts::Plan(const ts::ReaderFields&)> plan;
    std::string expected;
};

TEST(Plans, FollowThePagesOrderOfChecksFormingAndExchanges) {
    const std::string empty = "Can not be ' '(null character), Please setting the ";
    // clang-format off
    const Case cases[] = {
        {"read with defaults", [](auto&) {}, ts::plan_read, "send <LF>R1,2,6<CR>"},
        {"read after a short password",
         [](auto& f) { f.password_pre_process = true; f.access_password = "12"; f.address = "a"; },
         ts::plan_read, "set 1042 00000012 | send <LF>P00000012<CR> | send <LF>R1,A,6<CR>"},
        {"password wins over select when both are ticked",
         [](auto& f) { f.password_pre_process = f.select_pre_process = true; },
         ts::plan_read, "send <LF>P00000000<CR> | send <LF>R1,2,6<CR>"},
        {"empty password ends the read",
         [](auto& f) { f.password_pre_process = true; f.access_password = ""; },
         ts::plan_read, "refuse 1042 " + empty + "Access password."},
        {"password sent, then the empty address refused",
         [](auto& f) { f.password_pre_process = true; f.address = ""; },
         ts::plan_read, "send <LF>P00000000<CR> | refuse 1022 " + empty + "Address."},
        {"refused select ends the read",
         [](auto& f) { f.select_pre_process = true; f.bit_length = "61"; f.bit_data = "AB"; },
         ts::plan_read, "refuse 1067 Bit Length field out of the range(1 ~ 0x60)"},
        {"refused select ends the write",
         [](auto& f) { f.select_pre_process = true; f.bit_data = ""; f.length = "1"; f.write_data = "1"; },
         ts::plan_write, "refuse 1068 " + empty + "Bit Data field."},
        {"select then read",
         [](auto& f) { f.select_pre_process = true; f.bit_address = "20"; f.bit_length = "8"; f.bit_data = "e2"; f.bank = 2; f.address = "0"; f.length = "4"; },
         ts::plan_read, "send <LF>T1,20,8,E2<CR> | send <LF>R2,0,4<CR>"},
        {"write pads its data after the pre-process",
         [](auto& f) { f.password_pre_process = true; f.bank = 3; f.address = "0"; f.length = "2"; f.write_data = "abc"; },
         ts::plan_write, "send <LF>P00000000<CR> | set 1028 ABC00000 | send <LF>W3,0,2,ABC00000<CR>"},
        {"write refuses long data before any pre-process",
         [](auto& f) { f.password_pre_process = true; f.length = "2"; f.write_data = "123456789"; },
         ts::plan_write, "refuse 1023 Write data length is greater than the setting length.\r\nPlease reset the setting length."},
        {"write's refused password shows no padded data",
         [](auto& f) { f.password_pre_process = true; f.access_password = ""; f.length = "1"; f.write_data = "A"; },
         ts::plan_write, "refuse 1042 " + empty + "Access password."},
        {"lock pads the mask even when the action is refused",
         [](auto& f) { f.lock_mask = "1"; f.lock_action = ""; },
         ts::plan_lock, "set 1047 001 | refuse 1049 " + empty + "ACTION field."},
        {"lock pads both", [](auto& f) { f.lock_mask = "1"; f.lock_action = "2"; },
         ts::plan_lock, "set 1047 001 | set 1049 002 | send <LF>L001,002<CR>"},
        {"kill pads the password, refuses bits 8",
         [](auto& f) { f.kill_password = "ff"; f.recommission_bits = "8"; },
         ts::plan_kill, "set 1041 000000FF | refuse 1044 Recommission Bits field out of the range(0 ~ 7)"},
        {"kill", [](auto& f) { f.recommission_bits = "7"; }, ts::plan_kill, "send <LF>K00000000,7<CR>"},
        {"select alone ends at its refusal", [](auto& f) { f.bit_data = ""; },
         ts::plan_select, "refuse 1068 " + empty + "Bit Data field."},
        {"a bank list without a choice", [](auto& f) { f.bank = -1; },
         ts::plan_write, "refuse 1021 Please choose a memory bank."},
        // Text pasted past the page's key filter never reaches a frame.
        {"pasted address with a comma", [](auto& f) { f.address = "2,3"; },
         ts::plan_read, "refuse 1022 The Address field takes hex digits only, 0-9 and A-F (\",\" is not one)."},
        {"pasted write data", [](auto& f) { f.length = "1"; f.write_data = "12G4"; },
         ts::plan_write, "refuse 1028 The Write Data field takes hex digits only, 0-9 and A-F (\"G\" is not one)."},
        {"pasted kill bits", [](auto& f) { f.recommission_bits = "G"; },
         ts::plan_kill, "refuse 1044 The Recommission Bits field takes hex digits only, 0-9 and A-F (\"G\" is not one)."},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ts::ReaderFields fields;
        c.edit(fields);
        EXPECT_EQ(script(c.plan(fields)), c.expected);
    }
}

TEST(Plans, ExchangesCarryTheLinkParametersOfTheirCommand) {
    ts::ReaderFields f;
    f.select_pre_process = true;
    f.bit_data = "F";
    const ts::Plan plan = ts::plan_write(f);
    ASSERT_EQ(ts::exchange_count(plan), 2u);
    const auto& select = std::get<ts::Send>(plan.front()).exchange;
    EXPECT_EQ(select.log_text, "[TX] <LF>T1,0,1,F<CR>");
    EXPECT_EQ(select.command.read_reply_type, 10);
    EXPECT_EQ(select.command.read_timeout_ms, 640u);
    const auto& write = std::get<ts::Send>(plan.back()).exchange;
    EXPECT_EQ(write.command.write_timeout_ms, 240u);
    EXPECT_FALSE(write.read_always);
    EXPECT_TRUE(std::get<ts::Send>(ts::plan_version().front()).exchange.read_always);
}

TEST(Plans, RemoteKeysToggleThePowerLineAndWaitForTheirReply) {
    bool power = false;
    std::vector<std::string> lines;
    const tp::RmcKey& key = *tp::find_rmc_key("power");
    for (int i = 0; i < 3; ++i) {
        const ts::Plan plan = ts::plan_rmc_key(key, power);
        const auto& e = std::get<ts::Send>(plan.front()).exchange;
        lines.push_back(e.log_text);
        EXPECT_EQ(e.read_delay_ms, 182u);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{">>> M0,53,0,2", ">>> M0,73,0,2", ">>> M0,53,0,2"}));
    const ts::Plan plan = ts::plan_rmc_key(*tp::find_rmc_key("pair"), power);
    const auto& pair = std::get<ts::Send>(plan.front());
    EXPECT_EQ(pair.exchange.command.frame, "\nM0,73,0,37\r");
    EXPECT_EQ(pair.exchange.read_delay_ms, 55u * 90 + 90);
}

}  // namespace
