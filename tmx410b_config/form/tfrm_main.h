// The configuration tool's main form: connect button, port and speed
// selectors, status and message panels, and the pages Setting, Read,
// UHF/EPC, Card, Test, Command and Firmware. The controls carry the form's
// component names as object names; handlers are named after the component
// and the event. Every exchange goes through the frame library's link, which
// lets the window paint and take input while it waits.
#pragma once

#include <QMainWindow>
#include <memory>

#include "tmx/frame/link.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QWidget;

// Counts a running handler or pause for as long as it lives.
struct BusyScope {
    explicit BusyScope(int& n) : n_(n) { ++n_; }
    ~BusyScope() { --n_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    int& n_;
};

// A scroll bar with the panel that shows its position.
struct ValueBar {
    QScrollBar* bar = nullptr;
    QLabel* panel = nullptr;
};

class TfrmMain : public QMainWindow, public tmx::LinkHost {
    Q_OBJECT

  public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    tmx::TmxLink& link() { return *link_; }
    // Runs one exchange of a page that is plugged in from outside (cards,
    // test, firmware) through the same link, with the same rendering.
    bool exchange(const tmx::Bytes& frame, int expected) {
        return link_->exchange(frame, expected);
    }
    void report_ok();
    void report_error();
    // Runs a page's handler. A close asked for meanwhile stops a running
    // loop and takes effect once the handler is over, so the program never
    // runs on without its window.
    template <typename Body>
    void run_handler(Body body) {
        ++handlers_;
        body();
        --handlers_;
        if (handlers_ == 0) close_if_asked();
    }
    // While set, a close is refused with a note: the reader is in its loader
    // and every pause of the download must run to its end.
    void set_upgrade_running(bool on) { upgrade_running_ = on; }
    // The show handler's reconnect without the connect's report (the
    // upgrade's outcome stays the last text and tone).
    void reconnect();
    // True while an exchange or a pause runs: handlers started meanwhile by
    // a click are ignored.
    bool busy() const { return busy_ > 0; }
    // The automatic test runs while this is set; a page change clears it.
    bool auto_test() const { return auto_test_; }
    void set_auto_test(bool on) { auto_test_ = on; }

    // LinkHost
    std::string port_text() const override;
    std::string baud_text() const override;
    void pump() override;
    void pause_ms(uint32_t ms) override;
    void exchange_started(const tmx::ReplyText& blank) override;
    void request_shown(const tmx::RequestText& request) override;
    void reply_shown(const tmx::ReplyText& reply) override;
    void exchange_finished() override;
    void status_shown(const std::string& text) override;
    void model_applied(const tmx::ModelEnabling& enabling) override;

    // Form events.
    void FormCreate();
    void FormShow();
    void btnConnectClick();
    void cmbPortCloseUp();
    void mnuExitClick();
    void pcMainChange();

    // Setting page.
    void btnGetUsbModeClick();
    void btnUsbModeClick();
    void btnGetReadModeClick();
    void btnReadModeClick();
    void btnGetIdFormatClick();
    void btnIdFormatClick();
    void btnBaudrateClick();
    void btnGetBaudClick();
    void btnWieClick();
    void btnSetPowerClick();
    void btnGetPowerClick();
    void btnSetFrequencyClick();
    void btnGetFrequencyClick();
    void btnRebootClick();
    void btnFactoryClick();

    // Read page.
    void btnSetReadUHFClick();
    void btnGetReadUHFClick();
    void chkReadDataClick();
    void sbStartAddrChange();
    void sbEndAddrChange();

    // UHF/EPC page.
    void epcCommandChange(bool length_changed);
    void btnReadEPCClick();
    void btnWriteEPCClick();
    void btnReadETAGClick();
    void btnWriteETAGClick();
    void Button1Click();

    // Command page.
    void edRequestDATAKeyUp();
    void edRequestAsciiKeyUp();
    void btnRequestSendClick();
    void btnSetAutoOnClick();
    void btnSetAutoOffClick();
    void sbRxTimeoutChange();

    // Controls, by their component names.
    QPushButton* btnConnect = nullptr;
    QComboBox* cmbPort = nullptr;
    QComboBox* cmbBaud = nullptr;
    QLabel* pnStatus = nullptr;
    QLabel* pnMsg = nullptr;
    QTabWidget* pcMain = nullptr;
    QWidget *tsSetting = nullptr, *tsRead = nullptr, *tsUHF = nullptr, *tsCard = nullptr,
            *tsTest = nullptr, *tsCommand = nullptr, *tsFirmware = nullptr;
    QAction* mnuExit = nullptr;

    QCheckBox *chkUsbKeypad = nullptr, *chkUsbAuto = nullptr, *chkComAuto = nullptr,
              *chkAddEnter = nullptr;
    ValueBar sbDelayTime;
    QCheckBox *chkReadAuto = nullptr, *chkReadSameCard = nullptr, *chkCheckUID = nullptr,
              *chkReadBeep = nullptr, *chkReadLED = nullptr;
    ValueBar sbScanTime, sbSameCard;
    ValueBar sbUIDShiftBit, sbUIDShift, sbUIDByte;
    QCheckBox *chkReadUID = nullptr, *chkMSBFirst = nullptr, *chkDecR = nullptr;
    QComboBox* chkFormat = nullptr;
    QComboBox *cmbSetBaud = nullptr, *cmbSetWie = nullptr, *cmbPower = nullptr,
              *cmbFrequency = nullptr;
    QGroupBox* gbWiegand = nullptr;

    ValueBar sbDataShiftBit, sbDataShift, sbReadByte, sbStartAddr, sbEndAddr;
    QCheckBox *chkReadData = nullptr, *chkAsciiMode = nullptr, *chkDataMSBFirst = nullptr;
    QRadioButton *rbEPC = nullptr, *rbTID = nullptr, *rbUSER = nullptr;

    QRadioButton *rbBankEpc = nullptr, *rbBankTID = nullptr, *rbBankUser = nullptr;
    ValueBar sbEpcAddr, sbEpcLen;
    QLineEdit *edReadEPC = nullptr, *edWriteEPC = nullptr, *edReadETAG = nullptr,
              *edWriteETAG = nullptr;
    QLabel *lblReadEpcCmd = nullptr, *lblWriteEpcCmd = nullptr;
    QCheckBox *chkCommand1 = nullptr, *chkCommand2 = nullptr;

    QLineEdit *edRequestSTX = nullptr, *edRequestCMD = nullptr, *edRequestDATA = nullptr,
              *edRequestAscii = nullptr, *edRequest = nullptr;
    ValueBar sbRxTimeout;
    QLineEdit *edResponse = nullptr, *edResponseSTX = nullptr, *edResponseCMD = nullptr,
              *edResponseSTA = nullptr, *edResponseDATA = nullptr, *edResponseAscii = nullptr;

    // The EPC command tail: bank "," address "," length.
    std::string epc_tail() const { return epc_tail_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* build_setting_page();
    QWidget* build_read_page();
    QWidget* build_uhf_page();
    QWidget* build_command_page();
    bool connect_link();
    void report(bool ok);
    int uhf_bank() const;
    // Runs a handler's body unless another one is running.
    template <typename Body>
    void run(Body body) {
        if (busy_) return;
        BusyScope scope(busy_);
        run_handler(body);
    }
    void close_if_asked();

    std::unique_ptr<tmx::TmxLink> link_;
    bool shown_once_ = false;
    bool auto_test_ = false;
    int busy_ = 0;
    int handlers_ = 0;
    bool close_asked_ = false;
    bool upgrade_running_ = false;
    bool coupling_ = false;
    std::string epc_tail_ = "1,0,4";
};
