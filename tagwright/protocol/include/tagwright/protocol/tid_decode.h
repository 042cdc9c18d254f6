// The TID of a tag of allocation class E2 as the GS1 EPC Tag Data Standard
// lays out its first 32 bits: the indicators, the chip's mask designer (its
// maker) and the maker's tag model number. No toolkit: the command line and
// the reader page's tool tip share it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagwright::protocol {

struct TidInfo {
    bool extended = false;       // bit 08h: the tag has an extended TID (XTID)
    bool security = false;       // bit 09h: Authenticate and/or Challenge
    bool file = false;           // bit 0Ah: FileOpen
    uint16_t mask_designer = 0;  // bits 0Bh-13h, 9 bits
    uint16_t model_number = 0;   // bits 14h-1Fh, 12 bits
    std::string_view maker;      // from the mask designer list; empty when unknown
    std::string_view model;      // from the maker's model numbers; empty when unknown
};

// Decodes the hex digits of a TID (at least 8; spaces are not allowed). Empty
// when the text is not hex, is shorter than 32 bits, or the class is not E2.
std::optional<TidInfo> decode_tid(std::string_view hex);

// "Impinj" or "mask designer 1FFh"; "Monza 4QT" or "model 105h".
std::string tid_maker_text(const TidInfo& tid);
std::string tid_model_text(const TidInfo& tid);

// One line for a tool tip or a log: "Alien Technology Higgs 3 (extended TID:
// no, security: no, file: no)".
std::string tid_summary(const TidInfo& tid);

// The chip maker of a mask designer ID and the model of a maker's tag model
// number (tid_registry.cpp); empty when the list does not hold it.
std::string_view mask_designer_name(uint16_t mask_designer);
std::string_view tag_model_name(uint16_t mask_designer, uint16_t model_number);

}  // namespace tagwright::protocol
