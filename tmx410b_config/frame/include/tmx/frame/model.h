// What the version and identifier texts tell the form: the model, the
// variant, the firmware version, which controls fit the model, and the
// status panel's texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tmx {

constexpr const char* kTitle = "TMX-410-B2 Config";
constexpr const char* kCaption = "TMX-410-B2 Config  V0172";
constexpr const char* kModelFamily = "TMX-410B";
constexpr const char* kCommandOk = "Command ok.";
constexpr const char* kCommandError = "Command error!";
constexpr const char* kNoConnect = "No connect!";
constexpr const char* kConnected = "Connected.";
constexpr const char* kStatusCaption = "Status";

// Beeps of the two reports.
constexpr int kOkBeepHz = 3000;
constexpr int kErrorBeepHz = 500;
constexpr int kReportBeepMs = 500;

struct VersionInfo {
    std::string text;       // the 20 characters
    std::string family;     // characters 1 to 8
    std::string variant;    // characters 10 to 12: "KEY" or "WIE"
    std::string model;      // the first 12 characters, trimmed
    uint32_t firmware = 0;  // characters 17 to 20 as hex, 0 when they are not hex
};
VersionInfo parse_version(const std::string& text);

// The parts of the window that fit the connected model.
struct ModelEnabling {
    bool key_controls = false;  // chkUsbKeypad, sbDelayTime, chkAddEnter
    bool wiegand = false;       // gbWiegand
    bool uid_shift = false;     // sbUIDShift
    bool card_page = false;     // tsCard shown
    // chkCheckUID: off without cards, on with cards for the keyboard variant;
    // nothing (a Wiegand reader with cards) leaves it as it is.
    std::optional<bool> check_uid;
    bool uid_shift_bit = false;  // sbUIDShiftBit
    bool page_control = false;   // pcMain
};
ModelEnabling model_enabling(const VersionInfo& version);

// "Connected : <version>  (<id>)"; the serial link shows both identifier
// halves joined by "-", the HID link only the second.
std::string usb_status(const std::string& version, const std::string& identifier_part);
std::string serial_status(const std::string& version, const std::string& part_one,
                          const std::string& part_two);

std::string trim(const std::string& text);

}  // namespace tmx
