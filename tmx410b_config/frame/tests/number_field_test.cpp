// The checked number parser against typed texts: what it takes, what it
// falls back on, and what it refuses with the field's name.
#include "tmx/frame/number_field.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using tmx::NumberField;
using tmx::parse_number;

struct Case {
    const char* text;
    std::optional<int64_t> value;  // empty: refused
    const char* error_part = "";   // a piece the refusal must hold
};

void expect_cases(const NumberField& field, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const tmx::NumberResult r = parse_number(field, c.text);
        EXPECT_EQ(r.value, c.value);
        if (c.value) {
            EXPECT_TRUE(r.error.empty()) << r.error;
        } else {
            EXPECT_NE(r.error.find(field.name), std::string::npos) << r.error;
            EXPECT_NE(r.error.find(c.error_part), std::string::npos) << r.error;
        }
    }
}

TEST(NumberField, DecimalAndHexWithinTheRange) {
    const NumberField flags{"FLAGS", 0, 15, std::nullopt, true};
    expect_cases(flags, {
                            {"0", 0},
                            {"15", 15},
                            {"  7", 7},
                            {"+3", 3},
                            {"0x5", 5},
                            {"0XF", 15},
                            {"0x0000000F", 15},
                            {"16", {}, "out of range"},
                            {"0x10", {}, "out of range"},
                            {"-1", {}, "out of range"},
                            {"0x100000000000", {}, "out of range"},
                            {"99999999999999999999999", {}, "out of range"},
                            {"0xFFFFFFFFFFFFFFFFFF", {}, "out of range"},
                            {"", {}, "not ''"},
                            {"abc", {}, "not 'abc'"},
                            {"0x", {}, "not '0x'"},
                            {"5 ", {}, "not"},
                            {"1e3", {}, "not"},
                            {"-0x5", {}, "not"},
                        });
    EXPECT_EQ(parse_number(flags, "16").error,
              "FLAGS takes a whole number from 0 to 15; '16' is out of range");
}

TEST(NumberField, FallbackOnlyForTextsThatAreNoNumber) {
    // Start No falls back on 1 for "abc" as the Card page does, but a card
    // number beyond 65535 is refused rather than wrapped.
    const NumberField start{"--start", 0, 65535, 1, false};
    expect_cases(start, {
                            {"abc", 1},
                            {"", 1},
                            {"0x10", 1},  // no hex here: not a number
                            {"65535", 65535},
                            {"65536", {}, "out of range"},
                            {"2147483648", {}, "out of range"},
                            {"-65535", {}, "out of range"},
                        });
}

TEST(NumberField, WholeRangeOfSixtyFourBits) {
    const NumberField any{"N", INT64_MIN, INT64_MAX, std::nullopt, false};
    expect_cases(any, {
                          {"9223372036854775807", INT64_MAX},
                          {"-9223372036854775808", INT64_MIN},
                          {"9223372036854775808", {}, "out of range"},
                          {"-9223372036854775809", {}, "out of range"},
                      });
}

TEST(NumberField, RefusalQuotesTheTextSafely) {
    const NumberField time{"TIME", 0, 255, std::nullopt, false};
    const std::string error = parse_number(time, "1\x1b[2J\n").error;
    EXPECT_NE(error.find("'1\\x1B[2J\\x0A'"), std::string::npos) << error;
    EXPECT_EQ(tmx::quoted_input(std::string(40, '7')), "'" + std::string(32, '7') + "...'");
}

}  // namespace
