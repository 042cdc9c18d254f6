#include "tmx/frame/model.h"

#include <cctype>

namespace tmx {

namespace {
std::string chars(const std::string& text, size_t from, size_t n) {
    return from - 1 < text.size() ? text.substr(from - 1, n) : std::string();
}
}  // namespace

std::string trim(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return text.substr(b, e - b);
}

VersionInfo parse_version(const std::string& text) {
    VersionInfo v;
    v.text = text;
    v.family = chars(text, 1, 8);
    v.variant = chars(text, 10, 3);
    v.model = trim(chars(text, 1, 12));
    const std::string digits = chars(text, 17, 4);
    uint32_t value = 0;
    bool ok = !digits.empty();
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            ok = false;
            break;
        }
        value = value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::toupper(c) - 'A' + 10);
    }
    v.firmware = ok ? value : 0;
    return v;
}

ModelEnabling model_enabling(const VersionInfo& version) {
    ModelEnabling m;
    const bool key = version.variant == "KEY";
    m.key_controls = key;
    m.wiegand = version.variant == "WIE";
    const bool cards = version.firmware > 0x10F;
    m.uid_shift = cards;
    m.card_page = cards;
    if (!cards || key) m.check_uid = cards;  // a Wiegand reader with cards keeps its state
    m.uid_shift_bit = version.firmware > 0x11F;
    m.page_control = version.family == kModelFamily;
    return m;
}

std::string usb_status(const std::string& version, const std::string& identifier_part) {
    return "Connected : " + version + "  (" + identifier_part + ")";
}

std::string serial_status(const std::string& version, const std::string& part_one,
                          const std::string& part_two) {
    return "Connected : " + version + "  (" + part_one + "-" + part_two + ")";
}

}  // namespace tmx
