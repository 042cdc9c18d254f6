// The Firmware page without its widgets: loading a firmware file and the
// upgrade through the download library, with every status text, progress
// value, pause and beep in order. Pauses go through the link's host, which
// keeps the window painting while the form is disabled.
#pragma once

#include <cstdint>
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
};

// The download library's calls; tests may put others in their place.
struct DfuCalls {
    int (*reset_to_isp)(uint32_t vendor, uint32_t product);
    int (*download)(const unsigned char* image, uint32_t address, uint32_t length,
                    uint32_t checksum);
    void (*reset_to_ap)();
};
DfuCalls library_dfu_calls();

// Load: reads the file named by `path_text`, shows type and version, and
// checks the type against the model text, with the texts and beeps of each
// outcome. The form is disabled meanwhile and enabled again afterwards
// unless `keep_disabled` (the upgrade keeps it disabled to its end).
files::FirmwareLoad load_firmware(UpgradeHost& host, std::string_view path_text,
                                  std::string_view model_text,
                                  const files::FirmwareSettings& settings,
                                  bool keep_disabled = false);

// Select firmware file, before the dialog: connects when not connected
// (false with "No connect!" when that fails), then progress 0 of 50 and an
// empty message panel.
bool prepare_firmware_selection(TmxLink& link, UpgradeHost& host);

enum class UpgradeOutcome { Ok, LoadFailed, NoConnect, NoLoader, DownloadFailed };

struct UpgradeResult {
    UpgradeOutcome outcome = UpgradeOutcome::LoadFailed;
    int attempts = 0;  // downloads tried
};

// Start firmware upgrade. After four failed downloads the reader is reset
// into its application and the form reconnects, with "Firmware upgrade
// error!" and the 300 Hz beep.
UpgradeResult run_upgrade(TmxLink& link, UpgradeHost& host, std::string_view path_text,
                          const files::FirmwareSettings& settings = {},
                          const DfuCalls& dfu = library_dfu_calls());

}  // namespace tmx::session
