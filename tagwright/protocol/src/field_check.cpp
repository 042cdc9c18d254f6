#include "tagwright/protocol/field_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "tagwright/protocol/hex_field.h"

namespace tagwright::protocol {

namespace {

struct FieldInfo {
    int control;
    std::string_view label;
    std::size_t limit;
};

FieldInfo info(Field field) {
    switch (field) {
        case Field::MemBank:
            return {1021, "MemBank", 0};
        case Field::SelectMemBank:
            return {1065, "Select MemBank", 0};
        case Field::Address:
            return {1022, "Address", 4};
        case Field::Length:
            return {1023, "Length", 2};
        case Field::AccessPassword:
            return {1042, "Access Password", 8};
        case Field::WriteData:
            return {1028, "Write Data", 0};
        case Field::BitAddress:
            return {1066, "Bit Address", 4};
        case Field::BitLength:
            return {1067, "Bit Length", 2};
        case Field::BitData:
            return {1068, "Bit Data", 0};
        case Field::LockMask:
            return {1047, "MASK", 3};
        case Field::LockAction:
            return {1049, "ACTION", 3};
        case Field::KillPassword:
            return {1041, "Kill Password", 8};
        case Field::RecommissionBits:
            return {1044, "Recommission Bits", 1};
    }
    return {0, "", 0};
}

Refusal refuse(Field field, std::string text, bool plain_box = false) {
    return Refusal{std::move(text), field, plain_box};
}

Refusal refuse_empty(Field field, std::string_view what) {
    return refuse(field, "Can not be ' '(null character), Please setting the " + std::string(what));
}

bool has_control_character(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The page's controls cannot hold more than their limit, nor line breaks; a
// caller without those controls (the command line) is refused instead, so that
// a field can neither outgrow the frame's arguments nor end the frame early.
std::optional<Refusal> check_shape(Field field, std::string_view text) {
    const FieldInfo fi = info(field);
    if (fi.limit != 0 && text.size() > fi.limit) {
        return refuse(field, "The " + std::string(fi.label) + " field takes at most " +
                                 std::to_string(fi.limit) + " characters.");
    }
    if (has_control_character(text)) {
        return refuse(field, "The " + std::string(fi.label) +
                                 " field holds a control character, which cannot be sent.");
    }
    // Anything else (a comma, a letter past F, a space) would change the
    // frame's arguments or reach the reader as a different command.
    const auto bad = std::find_if_not(text.begin(), text.end(), is_hex_digit);
    if (bad != text.end()) {
        std::string named;
        if (*bad > ' ' && *bad < 0x7F) named = std::string(" (\"") + *bad + "\" is not one)";
        return refuse(field, "The " + std::string(fi.label) +
                                 " field takes hex digits only, 0-9 and A-F" + named + ".");
    }
    return std::nullopt;
}

// Empty check with its fixed text, then the shape check; forms the text to
// upper-case hex digits when it passes.
std::optional<Refusal> take(Field field, std::string& text, std::string_view empty_what) {
    if (text.empty()) return refuse_empty(field, empty_what);
    if (auto refusal = check_shape(field, text)) return refusal;
    text = upper_hex(text);
    return std::nullopt;
}

}  // namespace

int control_id(Field field) {
    return info(field).control;
}
std::string_view field_label(Field field) {
    return info(field).label;
}
std::size_t field_limit(Field field) {
    return info(field).limit;
}

Checked check_access_password(std::string& password) {
    if (auto r = take(Field::AccessPassword, password, "Access password.")) return *r;
    password = pad_left(password, 8);
    return access_password_command(password);
}

Checked check_read(ReadFields& f) {
    if (auto r = take(Field::Address, f.address, "Address.")) return *r;
    if (auto r = take(Field::Length, f.length, "Length.")) return *r;
    return read_command(f.bank, f.address, f.length);
}

Checked check_write(WriteFields& f) {
    if (auto r = take(Field::Address, f.address, "Address.")) return *r;
    if (auto r = take(Field::Length, f.length, "Length.")) return *r;
    const std::size_t digits = std::size_t{HexToInt(f.length)} * 4;
    if (f.data.size() > digits) {
        return refuse(Field::Length,
                      "Write data length is greater than the setting length.\r\n"
                      "Please reset the setting length.",
                      true);
    }
    if (auto r = check_shape(Field::WriteData, f.data)) return *r;
    f.data = pad_right(upper_hex(f.data), digits);
    return write_command(f.bank, f.address, f.length, f.data);
}

Checked check_select(SelectFields& f) {
    if (auto r = take(Field::BitAddress, f.bit_address, "Bit Address field.")) return *r;
    if (HexToInt(f.bit_address) > 0x3FFF)
        return refuse(Field::BitAddress, "Bit Address field out of the range(0 ~ 0x3FFF)");

    if (auto r = take(Field::BitLength, f.bit_length, "Bit Length field.")) return *r;
    const uint32_t bit_length = HexToInt(f.bit_length);
    if (bit_length > 0x60 || bit_length < 1)
        return refuse(Field::BitLength, "Bit Length field out of the range(1 ~ 0x60)");

    if (auto r = take(Field::BitData, f.bit_data, "Bit Data field.")) return *r;
    if (uint64_t{bit_length} > uint64_t{4} * f.bit_data.size()) {
        return refuse(Field::BitLength,
                      "Bit Length is greater than the Bit Data length.\r\n"
                      "Please reset the Bit length.",
                      true);
    }
    return select_command(f.bank, f.bit_address, f.bit_length, f.bit_data);
}

Checked check_lock(LockFields& f) {
    if (auto r = take(Field::LockMask, f.mask, "MASK field.")) return *r;
    f.mask = pad_left(f.mask, 3);
    if (auto r = take(Field::LockAction, f.action, "ACTION field.")) return *r;
    f.action = pad_left(f.action, 3);
    return lock_command(f.mask, f.action);
}

Checked check_kill(KillFields& f) {
    if (auto r = take(Field::KillPassword, f.password, "Kill Password field.")) return *r;
    f.password = pad_left(f.password, 8);
    if (auto r = take(Field::RecommissionBits, f.recommission_bits, "Recommission Bits field."))
        return *r;
    if (HexToInt(f.recommission_bits) > 7)
        return refuse(Field::RecommissionBits, "Recommission Bits field out of the range(0 ~ 7)");
    return kill_command(f.password, f.recommission_bits);
}

std::string write_length_hint(std::string_view length, std::string_view data) {
    const int64_t d = int64_t{HexToInt(length)} * 4 - static_cast<int64_t>(data.size());
    if (d >= 1) return "Need to enter the " + std::to_string(d) + " text.";
    return "More than " + std::to_string(-d) + " text.";
}

}  // namespace tagwright::protocol
