// The Firmware page without its widgets: loading a firmware file and the
// upgrade through the download library, with every status text, progress
// value, pause and beep in order. Pauses go through the link's host, which
// keeps the window painting while the form is disabled.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tmx/frame/link.h"
#include "tmx_files/firmware_file.h"

namespace tmx::session {

inline constexpr std::string_view kMsgUpgradeDots[] = {
    "Firmware upgrade.",      "Firmware upgrade..",    "Firmware upgrade...",
    "Firmware upgrade....",   "Firmware upgrade.....", "Firmware upgrade......",
    "Firmware upgrade......."};
inline constexpr std::string_view kMsgUpgradeOk = "Firmware upgrade ok.";
inline constexpr std::string_view kMsgUpgradeError = "Firmware upgrade error!";
// The loader protocol runs on the bridge only: a reader on a serial line
// would be put into a loader nothing here can reach.
inline constexpr std::string_view kMsgUpgradeNeedsUsb =
    "the firmware upgrade needs the reader on USB";
constexpr int kFailBeepHz = 300;
constexpr int kOkUpgradeBeepHz = 2730;
constexpr int kUpgradeBeepMs = 500;
constexpr int kDownloadAttempts = 4;

// The form around the upgrade.
class UpgradeHost {
  public:
    virtual ~UpgradeHost() = default;
    virtual void form_enabled(bool enabled) = 0;
    virtual void busy_cursor(bool busy) { (void)busy; }
    virtual void message(std::string_view text) = 0;  // the message panel
    virtual void status(std::string_view text) = 0;   // the status panel
    virtual void beep(int hz, int ms) = 0;
    virtual void progress(int position, int maximum) = 0;
    virtual void firmware_shown(const std::string& type, const std::string& version) = 0;
    // The form's show handler, which connects again.
    virtual void show_handler() = 0;
    // A file that did not load, with its reason ("Is a directory", "the
    // image is empty"); the message panel already has the outcome's text.
    virtual void load_refused(std::string_view reason) { (void)reason; }
    // A reader found in its loader with no record of its model: whether the
    // file of `file_type` goes down all the same.
    virtual bool accept_unknown_model(const std::string& file_type) {
        (void)file_type;
        return false;
    }
};

// The download library's calls; tests may put others in their place.
struct DfuCalls {
    int (*reset_to_isp)(uint32_t vendor, uint32_t product);
    int (*download)(const unsigned char* image, uint32_t address, uint32_t length,
                    uint32_t checksum);
    void (*reset_to_ap)();
    // Why the last call failed (DFU_Last_Error, DFU_Last_Error_Text); may be null.
    uint32_t (*last_error)() = nullptr;
    const char* (*last_error_text)() = nullptr;
};
DfuCalls library_dfu_calls();

// Load: reads the file named by `path_text`, shows type and version, and
// checks the type against the model text, with the texts and beeps of each
// outcome. The form is disabled meanwhile and enabled again afterwards
// unless `keep_disabled` (the upgrade keeps it disabled to its end).
files::FirmwareLoad load_firmware(UpgradeHost& host, std::string_view path_text,
                                  std::string_view model_text,
                                  const files::FirmwareSettings& settings,
                                  bool keep_disabled = false, bool check_type = true);

// Select firmware file, before the dialog: connects when not connected
// (false with "No connect!" when that fails), then progress 0 of 50 and an
// empty message panel.
bool prepare_firmware_selection(TmxLink& link, UpgradeHost& host);

enum class UpgradeOutcome {
    Ok,
    LoadFailed,
    NoConnect,
    NoLoader,
    DownloadFailed,
    Cancelled,  // before 02 F9 the reader is as it was; after it, in its loader
    NotOnUsb,   // refused before anything was sent: the link is a serial line
};

struct UpgradeResult {
    UpgradeOutcome outcome = UpgradeOutcome::LoadFailed;
    int attempts = 0;          // downloads tried
    bool from_loader = false;  // the reader was in its loader already
    bool in_loader = false;    // the reader is left in its loader (cancelled)
    std::string reason;        // the download library's words for its failure, or the file's
    bool in_use = false;       // NoConnect: another program holds the bridge
};

// The runtime folder's record of the model an upgrade was started for,
// one per bridge path: written when 02 F9 goes, removed when the reader is
// back in an application. A reader found in its loader is checked against it.
inline constexpr const char* kModelRecordFolder = "upgrade";
bool record_upgrade_model(const std::string& bridge_path, const std::string& model);
std::optional<std::string> recorded_upgrade_model(const std::string& bridge_path);
void forget_upgrade_model(const std::string& bridge_path);
// The path of the bridge a connect opens (the first with the reader's
// identifiers); empty when there is none.
std::string bridge_path();

// Start firmware upgrade. After four failed downloads the reader is reset
// into its application and the form reconnects, with "Firmware upgrade
// error!" and the 300 Hz beep.
//
// A reader found in its loader (LinkFailure::InLoader at connect) gets the
// download straight away: there is no application to send 02 F9 to. The
// file's type is checked against the model recorded when 02 F9 went; with
// no record, the host's accept_unknown_model decides.
//
// A serial link is refused (NotOnUsb) before anything is sent. From the
// first frame to the final reconnect the bridge is held, so another
// program cannot come in during the pauses.
//
// `cancel` is looked at between the steps; inside a download the caller's
// DFU_Cancel() (from the same signal handler that sets the flag) ends it at
// a block boundary. A cancel leaves the reader where it is, in its loader
// once 02 F9 went, and is not followed by more attempts.
UpgradeResult run_upgrade(TmxLink& link, UpgradeHost& host, std::string_view path_text,
                          const files::FirmwareSettings& settings = {},
                          const DfuCalls& dfu = library_dfu_calls(),
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace tmx::session
