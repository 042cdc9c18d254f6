// The Firmware page: firmware file, type and version, progress and the
// upgrade through the download library.
#pragma once

#include <QWidget>

#include "page_host.h"
#include "tmx/frame/link.h"
#include "tmx_files/firmware_file.h"

// The status panel's words for a reader found in its loader at a connect.
inline constexpr const char* kMsgInLoader = "The reader is in its loader: finish the upgrade.";

class QLineEdit;
class QProgressBar;
class QPushButton;

class TFirmwarePage : public QWidget {
    Q_OBJECT

  public:
    TFirmwarePage(tmx::TmxLink& link, PageHost& host);
    void btnFileClick();
    void btnUpgradeClick();
    // The key the firmware files are unscrambled with; the tool's own by default.
    tmx::files::FirmwareSettings settings;

    QLineEdit* edFile() const { return edFile_; }
    // What the upgrade shows: progress, and the type and version of the file.
    void show_progress(int position, int maximum);
    void show_firmware(const QString& type, const QString& version);

  private:
    QLineEdit *edFile_ = nullptr, *edCodeType_ = nullptr, *edCodeVersion_ = nullptr;
    QPushButton *btnFile_ = nullptr, *btnUpgrade_ = nullptr;
    QProgressBar* pbProc_ = nullptr;
    tmx::TmxLink& link_;
    PageHost& host_;
};
