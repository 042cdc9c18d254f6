// Chip makers by mask designer ID, and the tag model numbers of some of them.
//
// Makers: GS1, "Mask Designer ID (MDID) Assignment",
// https://www.gs1.org/epcglobal/standards/mdid, the list as last updated on
// 18 January 2021: MDID 001h to 024h, in its order and with its names (the
// later entries of that list are not copied here, so they print their
// number). Model numbers: from the machine-readable file GS1 publishes beside
// that list, https://www.gs1.org/docs/epc/mdid_list.json, for the most common
// chips only, written down from what that file lists rather than copied from
// a downloaded copy; a model missing here prints its number. Add a row when
// a chip is missing.
#include <algorithm>
#include <iterator>

#include "tagwright/protocol/tid_decode.h"

namespace tagwright::protocol {

namespace {

struct MaskDesigner {
    uint16_t id;
    std::string_view name;
};

constexpr MaskDesigner kMaskDesigners[] = {
    {0x001, "Impinj"},
    {0x002, "Texas Instruments"},
    {0x003, "Alien Technology"},
    {0x004, "Intelleflex"},
    {0x005, "Atmel"},
    {0x006, "NXP Semiconductors"},
    {0x007, "ST Microelectronics"},
    {0x008, "EP Microelectronics"},
    {0x009, "Motorola (formerly Symbol Technologies)"},
    {0x00A, "Sentech Snd Bhd"},
    {0x00B, "EM Microelectronics"},
    {0x00C, "Renesas Technology Corp."},
    {0x00D, "Mstar"},
    {0x00E, "Tyco International"},
    {0x00F, "Quanray Electronics"},
    {0x010, "Fujitsu"},
    {0x011, "LSIS"},
    {0x012, "CAEN RFID srl"},
    {0x013, "Productivity Engineering GmbH"},
    {0x014, "Federal Electric Corp."},
    {0x015, "ON Semiconductor"},
    {0x016, "Ramtron"},
    {0x017, "Tego"},
    {0x018, "Ceitec S.A."},
    {0x019, "CPA Wernher von Braun"},
    {0x01A, "TransCore"},
    {0x01B, "Nationz"},
    {0x01C, "Invengo"},
    {0x01D, "Kiloway"},
    {0x01E, "Longjing Microelectronics Co. Ltd."},
    {0x01F, "Chipus Microelectronics"},
    {0x020, "ORIDAO"},
    {0x021, "Maintag"},
    {0x022, "Yangzhou Daoyuan Microelectronics Co. Ltd"},
    {0x023, "Gate Elektronik"},
    {0x024, "RFMicron, Inc."},
};

struct TagModel {
    uint16_t mask_designer;
    uint16_t number;
    std::string_view name;
};

// Sorted by mask designer, then model number.
constexpr TagModel kTagModels[] = {
    {0x001, 0x100, "Monza 4D"},   {0x001, 0x105, "Monza 4QT"}, {0x001, 0x10C, "Monza 4E"},
    {0x001, 0x114, "Monza 4i"},   {0x001, 0x130, "Monza 5"},   {0x001, 0x160, "Monza R6"},
    {0x003, 0x412, "Higgs-3"},    {0x003, 0x414, "Higgs-4"},   {0x006, 0x003, "UCODE G2XM"},
    {0x006, 0x004, "UCODE G2XL"}, {0x006, 0x810, "UCODE 7"},   {0x006, 0x894, "UCODE 8"},
    {0x006, 0x915, "UCODE 9"},
};

}  // namespace

std::string_view mask_designer_name(uint16_t id) {
    const auto* end = std::end(kMaskDesigners);
    const auto* it = std::lower_bound(std::begin(kMaskDesigners), end, id,
                                      [](const MaskDesigner& m, uint16_t v) { return m.id < v; });
    return it != end && it->id == id ? it->name : std::string_view{};
}

std::string_view tag_model_name(uint16_t mask_designer, uint16_t number) {
    for (const TagModel& m : kTagModels) {
        if (m.mask_designer == mask_designer && m.number == number) return m.name;
    }
    return {};
}

}  // namespace tagwright::protocol
