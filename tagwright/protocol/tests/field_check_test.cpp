#include <gtest/gtest.h>

#include <functional>

#include "tagwright/protocol/field_check.h"

namespace tp = tagwright::protocol;
using tp::Bank;
using tp::Field;

namespace {

std::string frame_of(const tp::Checked& checked) {
    if (const auto* command = std::get_if<tp::Command>(&checked)) return command->frame;
    return "refused: " + std::get<tp::Refusal>(checked).text;
}

struct RefusalCase {
    const char* what;
    std::function<tp::Checked()> check;
    std::string text;
    Field field;
    bool plain_box;
};

tp::Checked read(std::string address, std::string length) {
    tp::ReadFields f{Bank::Epc, std::move(address), std::move(length)};
    return tp::check_read(f);
}
tp::Checked write(std::string length, std::string data, std::string address = "0") {
    tp::WriteFields f{Bank::User, std::move(address), std::move(length), std::move(data)};
    return tp::check_write(f);
}
tp::Checked select(std::string address, std::string length, std::string data) {
    tp::SelectFields f{Bank::Epc, std::move(address), std::move(length), std::move(data)};
    return tp::check_select(f);
}
tp::Checked lock(std::string mask, std::string action) {
    tp::LockFields f{std::move(mask), std::move(action)};
    return tp::check_lock(f);
}
tp::Checked kill(std::string password, std::string bits) {
    tp::KillFields f{std::move(password), std::move(bits)};
    return tp::check_kill(f);
}
tp::Checked password(std::string text) {
    return tp::check_access_password(text);
}

TEST(FieldChecks, RefusalsNameTheFieldToFocus) {
    const std::string empty = "Can not be ' '(null character), Please setting the ";
    // clang-format off
    const RefusalCase cases[] = {
        {"password empty", [] { return password(""); }, empty + "Access password.", Field::AccessPassword, false},
        {"read address empty", [] { return read("", "4"); }, empty + "Address.", Field::Address, false},
        {"read length empty", [] { return read("2", ""); }, empty + "Length.", Field::Length, false},
        {"write address empty", [] { return write("2", "", ""); }, empty + "Address.", Field::Address, false},
        {"write length empty", [] { return write("", "AB"); }, empty + "Length.", Field::Length, false},
        {"write data of 9 digits for length 2", [] { return write("2", "123456789"); },
         "Write data length is greater than the setting length.\r\nPlease reset the setting length.",
         Field::Length, true},
        {"write length 0 takes no data", [] { return write("0", "1"); },
         "Write data length is greater than the setting length.\r\nPlease reset the setting length.",
         Field::Length, true},
        {"select address empty", [] { return select("", "8", "AB"); }, empty + "Bit Address field.", Field::BitAddress, false},
        {"select address above 3FFF", [] { return select("4000", "8", "AB"); },
         "Bit Address field out of the range(0 ~ 0x3FFF)", Field::BitAddress, false},
        {"select length empty", [] { return select("0", "", "AB"); }, empty + "Bit Length field.", Field::BitLength, false},
        {"select length 61", [] { return select("0", "61", "AB"); },
         "Bit Length field out of the range(1 ~ 0x60)", Field::BitLength, false},
        {"select length 0", [] { return select("0", "0", "AB"); },
         "Bit Length field out of the range(1 ~ 0x60)", Field::BitLength, false},
        {"select data empty", [] { return select("0", "8", ""); }, empty + "Bit Data field.", Field::BitData, false},
        {"select length 9 with data AB", [] { return select("0", "9", "AB"); },
         "Bit Length is greater than the Bit Data length.\r\nPlease reset the Bit length.", Field::BitLength, true},
        {"lock mask empty", [] { return lock("", "0"); }, empty + "MASK field.", Field::LockMask, false},
        {"lock action empty", [] { return lock("1", ""); }, empty + "ACTION field.", Field::LockAction, false},
        {"kill password empty", [] { return kill("", "0"); }, empty + "Kill Password field.", Field::KillPassword, false},
        {"kill bits empty", [] { return kill("1", ""); }, empty + "Recommission Bits field.", Field::RecommissionBits, false},
        {"kill bits 8", [] { return kill("1", "8"); }, "Recommission Bits field out of the range(0 ~ 7)", Field::RecommissionBits, false},
        // Beyond what the page's controls let through (the command line can pass these).
        {"address too long", [] { return read("12345", "4"); }, "The Address field takes at most 4 characters.", Field::Address, false},
        {"password too long", [] { return password("123456789"); }, "The Access Password field takes at most 8 characters.", Field::AccessPassword, false},
        {"select address too long to wrap", [] { return select("100000000", "8", "AB"); }, "The Bit Address field takes at most 4 characters.", Field::BitAddress, false},
        {"line break in write data", [] { return write("2", "AB\r\nK"); },
         "The Write Data field holds a control character, which cannot be sent.", Field::WriteData, false},
        {"line feed in bit data", [] { return select("0", "4", "A\nB"); },
         "The Bit Data field holds a control character, which cannot be sent.", Field::BitData, false},
        // Characters that would change the frame's arguments.
        {"comma in the address", [] { return read("2,3", "4"); },
         "The Address field takes hex digits only, 0-9 and A-F (\",\" is not one).", Field::Address, false},
        {"letter past F in the write data", [] { return write("1", "12G4"); },
         "The Write Data field takes hex digits only, 0-9 and A-F (\"G\" is not one).", Field::WriteData, false},
        {"space in the password", [] { return password("12 4"); },
         "The Access Password field takes hex digits only, 0-9 and A-F.", Field::AccessPassword, false},
        {"non-hex lock mask", [] { return lock("XYZ", "1"); },
         "The MASK field takes hex digits only, 0-9 and A-F (\"X\" is not one).", Field::LockMask, false},
        {"non-hex recommission bits", [] { return kill("0", "G"); },
         "The Recommission Bits field takes hex digits only, 0-9 and A-F (\"G\" is not one).", Field::RecommissionBits, false},
        {"byte above ASCII in the bit data", [] { return select("0", "4", "A\xC3\xA9"); },
         "The Bit Data field takes hex digits only, 0-9 and A-F.", Field::BitData, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tp::Checked checked = c.check();
        const auto* refusal = std::get_if<tp::Refusal>(&checked);
        ASSERT_NE(refusal, nullptr) << frame_of(checked);
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->plain_box, c.plain_box);
    }
}

TEST(FieldChecks, AcceptedFieldsAreFormedIntoTheFrame) {
    EXPECT_EQ(frame_of(password("12")), "\nP00000012\r");
    EXPECT_EQ(frame_of(password("abcd")), "\nP0000ABCD\r");
    EXPECT_EQ(frame_of(read("2", "4")), "\nR1,2,4\r");
    EXPECT_EQ(frame_of(write("2", "ABC")), "\nW3,0,2,ABC00000\r");
    EXPECT_EQ(frame_of(write("2", "12345678")), "\nW3,0,2,12345678\r");
    EXPECT_EQ(frame_of(write("2", "")), "\nW3,0,2,00000000\r");
    EXPECT_EQ(frame_of(select("3FFF", "60", "123456789012345678901234")),
              "\nT1,3FFF,60,123456789012345678901234\r");
    EXPECT_EQ(frame_of(select("0", "8", "AB")), "\nT1,0,8,AB\r");
    EXPECT_EQ(frame_of(lock("1", "2")), "\nL001,002\r");
    EXPECT_EQ(frame_of(kill("1", "7")), "\nK00000001,7\r");
}

TEST(FieldChecks, FormedTextsGoBackIntoTheFields) {
    tp::WriteFields w{Bank::Epc, "2", "2", "abc"};
    ASSERT_TRUE(std::holds_alternative<tp::Command>(tp::check_write(w)));
    EXPECT_EQ(w.data, "ABC00000");

    // The first field is padded even when the second one is refused.
    tp::LockFields l{"1", ""};
    ASSERT_TRUE(std::holds_alternative<tp::Refusal>(tp::check_lock(l)));
    EXPECT_EQ(l.mask, "001");
    tp::KillFields k{"ff", "9"};
    ASSERT_TRUE(std::holds_alternative<tp::Refusal>(tp::check_kill(k)));
    EXPECT_EQ(k.password, "000000FF");
}

TEST(FieldChecks, ControlNumbersOfTheFields) {
    EXPECT_EQ(tp::control_id(Field::Address), 1022);
    EXPECT_EQ(tp::control_id(Field::RecommissionBits), 1044);
    EXPECT_EQ(tp::field_limit(Field::Length), 2u);
    EXPECT_EQ(tp::field_limit(Field::WriteData), 0u);
}

TEST(WriteLengthHint, CountsTheDigitsStillNeeded) {
    EXPECT_EQ(tp::write_length_hint("2", "ABC"), "Need to enter the 5 text.");
    EXPECT_EQ(tp::write_length_hint("2", "12345678"), "More than 0 text.");
    EXPECT_EQ(tp::write_length_hint("1", "123456"), "More than 2 text.");
    EXPECT_EQ(tp::write_length_hint("", ""), "More than 0 text.");
    EXPECT_EQ(tp::write_length_hint("A", ""), "Need to enter the 40 text.");
}

}  // namespace
