#include <gtest/gtest.h>

#include <glib.h>

#include <cstring>
#include <memory>
#include <string>

#include "transfer_text.h"

namespace {

std::string take(gchar* text) {
    std::unique_ptr<gchar, decltype(&g_free)> owner(text, g_free);
    return text != nullptr ? std::string(text) : std::string("<null>");
}

TEST(TollanTransferText, NamesEveryMethodAndParity) {
    EXPECT_EQ(take(transfer_method_text(WriteType)), "Write");
    EXPECT_EQ(take(transfer_method_text(ReadType)), "Read");
    EXPECT_EQ(take(transfer_method_text(WriteReadType)), "Write and read");
    EXPECT_EQ(take(transfer_method_text(static_cast<methodType>(7))), "Unknown (7)");

    EXPECT_EQ(take(transfer_parity_text(0)), "None");
    EXPECT_EQ(take(transfer_parity_text(1)), "Odd");
    EXPECT_EQ(take(transfer_parity_text(2)), "Even");
    EXPECT_EQ(take(transfer_parity_text(-1)), "Unknown (-1)");
}

TEST(TollanTransferText, LineNames) {
    struct Case {
        const char* what;
        char line[10];
        std::string shown;
    };
    const Case cases[] = {
        {"empty", {}, "(none)"},
        {"terminated", {'t', 't', 'y', 'S', '0'}, "ttyS0"},
        {"all ten characters, no terminator",
         {'t', 't', 'y', 'U', 'S', 'B', '1', '2', '3', '4'},
         "ttyUSB1234"},
        {"not UTF-8",
         {'a', '\xff', 'b'},
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const auto& c : cases) {
        // A neighbouring field right behind the array must not leak into the text.
        struct {
            char line[10];
            char neighbour[4];
        } record{};
        std::memcpy(record.line, c.line, sizeof record.line);
        std::memcpy(record.neighbour, "XYZ", 4);
        EXPECT_EQ(take(transfer_line_text(record.line, sizeof record.line)), c.shown) << c.what;
    }
}

TEST(TollanTransferText, NumbersAndSwitches) {
    EXPECT_EQ(take(transfer_baudrate_text(9600)), "9600 baud");
    EXPECT_EQ(take(transfer_number_text(8)), "8");
    EXPECT_EQ(take(transfer_switch_text(0)), "Off");
    EXPECT_EQ(take(transfer_switch_text(1)), "On");
    EXPECT_EQ(take(transfer_switch_text(-5)), "On");
}

}  // namespace
