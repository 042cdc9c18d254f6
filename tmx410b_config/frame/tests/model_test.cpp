#include <gtest/gtest.h>

#include "tmx/frame/model.h"

namespace tmx {
namespace {

TEST(Version, FieldsOfTheText) {
    const VersionInfo v = parse_version("TMX-410B KEY    0172");
    EXPECT_EQ(v.family, "TMX-410B");
    EXPECT_EQ(v.variant, "KEY");
    EXPECT_EQ(v.model, "TMX-410B KEY");
    EXPECT_EQ(v.firmware, 0x172u);
    EXPECT_EQ(parse_version("TMX-410B WIE    01X2").firmware, 0u);
    EXPECT_EQ(parse_version("short").firmware, 0u);
    EXPECT_EQ(parse_version("").variant, "");
}

TEST(ModelEnabling, ByVariantAndFirmware) {
    struct Case {
        const char* version;
        bool key, wiegand, cards, bit_shift, pages;
        std::optional<bool> check_uid;
    } cases[] = {
        {"TMX-410B KEY    010F", true, false, false, false, true, false},
        {"TMX-410B KEY    0110", true, false, true, false, true, true},
        {"TMX-410B KEY    0120", true, false, true, true, true, true},
        {"TMX-410B WIE    0120", false, true, true, true, true, std::nullopt},
        {"TMX-410B WIE    0100", false, true, false, false, true, false},
        {"TMX-999X KEY    0172", true, false, true, true, false, true},
        {"", false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const ModelEnabling m = model_enabling(parse_version(c.version));
        EXPECT_EQ(m.key_controls, c.key) << c.version;
        EXPECT_EQ(m.wiegand, c.wiegand) << c.version;
        EXPECT_EQ(m.card_page, c.cards) << c.version;
        EXPECT_EQ(m.uid_shift, c.cards) << c.version;
        EXPECT_EQ(m.uid_shift_bit, c.bit_shift) << c.version;
        EXPECT_EQ(m.page_control, c.pages) << c.version;
        EXPECT_EQ(m.check_uid, c.check_uid) << c.version;
    }
}

TEST(Status, TextsOfBothLinks) {
    EXPECT_EQ(usb_status("TMX-410B KEY    0172", "00001234"),
              "Connected : TMX-410B KEY    0172  (00001234)");
    EXPECT_EQ(serial_status("V", "ABCDEFGH", "00001234"), "Connected : V  (ABCDEFGH-00001234)");
    EXPECT_EQ(trim("  COM3 \t"), "COM3");
}

}  // namespace
}  // namespace tmx
