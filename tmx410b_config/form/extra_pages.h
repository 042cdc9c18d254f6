// The Card, Test and Firmware pages. The form calls each builder once, at
// creation, and puts what it returns into the page's tab sheet; the pages
// run their exchanges through the form's link and report with report_ok() /
// report_error(). Their logic lives in tmx_session; here are the widgets.
#pragma once

#include <QWidget>
#include <memory>

#include "tmx/session/cards.h"
#include "tmx_files/firmware_file.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QCheckBox;
class QTableView;
class TfrmMain;

QWidget* build_card_page(TfrmMain& form);
QWidget* build_test_page(TfrmMain& form);
QWidget* build_firmware_page(TfrmMain& form);
// Called by the form's creation, after the pages exist: empties the card grid.
void reset_card_grid(TfrmMain& form);

class CardGridModel;

class TCardPage : public QWidget {
    Q_OBJECT

  public:
    explicit TCardPage(TfrmMain& form);
    void ResetGrid();
    void btnReadAllCardClick();
    void btnWriteAllCardClick();
    void btnClearAllCardClick();
    void btnSaveFileClick();
    void btnReadFileClick();
    void sgdCardDataClick(int row_index);
    void btnCardAddClick();
    void btnCardUpdateClick();
    void btnCardFUNClick();
    const tmx::session::CardGrid& grid() const { return grid_; }

    QTableView* sgdCardData = nullptr;
    QLineEdit *edtStartCardNo = nullptr, *edtEndCardNo = nullptr, *edCardNo = nullptr,
              *edCardUID = nullptr, *edCardFUN = nullptr;
    QPushButton *btnReadAllCard = nullptr, *btnWriteAllCard = nullptr, *btnClearAllCard = nullptr,
                *btnSaveFile = nullptr, *btnReadFile = nullptr, *btnCardAdd = nullptr,
                *btnCardUpdate = nullptr, *btnCardFUN = nullptr;
    QPlainTextEdit* moCardFUN = nullptr;

  private:
    void refresh();
    TfrmMain& form_;
    tmx::session::CardGrid grid_;
    CardGridModel* model_ = nullptr;
};

class TTestPage : public QWidget {
    Q_OBJECT

  public:
    explicit TTestPage(TfrmMain& form);
    void btnAutoRunClick();
    void btnActionClick();
    void clearLog();
    bool running() const;

    QPushButton *btnAutoRun = nullptr, *btnSetAutoTestMode = nullptr, *btnAutoFactory = nullptr,
                *btnAction = nullptr;
    QPlainTextEdit *moAutoTest = nullptr, *moAutoRun = nullptr, *moAutoLog = nullptr,
                   *moKey = nullptr;
    QCheckBox *chkBeeper = nullptr, *chkRedLED = nullptr, *chkGreenLED = nullptr,
              *chkYellowLED = nullptr;
    QLineEdit* edActionTime = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TfrmMain& form_;  // holds the automatic-test flag, cleared by Cancel and any page change
};

class TFirmwarePage : public QWidget {
    Q_OBJECT

  public:
    explicit TFirmwarePage(TfrmMain& form);
    void btnFileClick();
    void btnUpgradeClick();
    // The key the firmware files are unscrambled with; the tool's own by default.
    tmx::files::FirmwareSettings settings;

    QLineEdit *edFile = nullptr, *edCodeType = nullptr, *edCodeVersion = nullptr;
    QPushButton *btnFile = nullptr, *btnUpgrade = nullptr;
    QProgressBar* pbProc = nullptr;

  private:
    TfrmMain& form_;
};
