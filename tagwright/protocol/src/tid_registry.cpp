// Chip makers by mask designer ID, and the tag model numbers of some of them.
//
// Makers: GS1, "Mask Designer ID (MDID) Assignment",
// https://www.gs1.org/epcglobal/standards/mdid, the list as last updated on
// 18 January 2021: MDID 001h to 024h, in its order and with its names (the
// later entries of that list are not copied here, so they print their
// number).
//
// Model numbers: the machine-readable list GS1 publishes beside it,
// https://www.gs1.org/docs/epc/mdid_list.json, for the most common chips
// only, each with the version of that list it was checked against (its
// "version" field) and spelt as that version spells it. Versions seen:
// 2021-01-18 (NXP's 003h and 004h as "G2 XM", "G2 XL"; no 915h),
// 2023-10-24 (the same), 2026-04-22 ("G2XM", "G2XL"; 915h "UCODE 9" added,
// 810h no longer listed). A model missing here prints its number. Add a row,
// with its list version, when a chip is missing.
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
    std::string_view listed;  // the list version the row was checked against
};

// Sorted by mask designer, then model number.
constexpr TagModel kTagModels[] = {
    {0x001, 0x100, "Monza 4D", "2021-01-18"}, {0x001, 0x105, "Monza 4QT", "2021-01-18"},
    {0x001, 0x10C, "Monza 4E", "2021-01-18"}, {0x001, 0x114, "Monza 4i", "2021-01-18"},
    {0x001, 0x130, "Monza 5", "2021-01-18"},  {0x001, 0x160, "Monza R6", "2021-01-18"},
    {0x003, 0x412, "Higgs 3", "2021-01-18"},  {0x003, 0x414, "Higgs 4", "2021-01-18"},
    {0x006, 0x003, "G2XM", "2026-04-22"},     {0x006, 0x004, "G2XL", "2026-04-22"},
    {0x006, 0x810, "UCODE 7", "2021-01-18"},  {0x006, 0x894, "UCODE 8", "2021-01-18"},
    {0x006, 0x915, "UCODE 9", "2026-04-22"},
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
