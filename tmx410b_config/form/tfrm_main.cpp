#include "tfrm_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "extra_pages.h"
#include "form_widgets.h"
#include "gui/controls.h"
#include "gui/services.h"
#include "platform/serial_port_map.h"
#include "tmx/frame/config_block.h"

namespace {
constexpr int kFormWidth = 760;
constexpr int kFormHeight = 612;
constexpr uint32_t kReconnectPauseMs = 100;
constexpr const char* kUpgradeRunningNote =
    "Please wait: a firmware upgrade is running; the window closes once the reader is back in "
    "its application.";
}  // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent), link_(std::make_unique<tmx::TmxLink>(*this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromLatin1(tmx::kCaption));
    // A single-line border with only the system menu and minimise buttons.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kFormWidth, kFormHeight);
    // Centred on the screen; a screen lower than the form keeps the caption
    // on it.
    const QRect screen_area = screen()->availableGeometry();
    move(screen_area.left() + (screen_area.width() - kFormWidth) / 2,
         std::max(screen_area.top(), screen_area.top() + (screen_area.height() - kFormHeight) / 2));

    mnuExit = menuBar()->addAction(QStringLiteral("Exit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExitClick(); });

    auto* central = new QWidget(this);
    setCentralWidget(central);
    btnConnect = form::button(central, "btnConnect", QStringLiteral("Connect"), 8, 8, 105, 33);
    cmbPort = new QComboBox(central);
    cmbPort->setObjectName(QStringLiteral("cmbPort"));
    cmbPort->setEditable(true);
    cmbPort->setGeometry(120, 12, 110, 25);
    gui::name_control(cmbPort, QStringLiteral("Port"));  // its edit field too
    {
        // The form shows no caption for the port; a screen reader takes an
        // editable combo box's name from its label, so it gets a hidden one.
        auto* port_label = new QLabel(QStringLiteral("Port"), central);
        port_label->setObjectName(QStringLiteral("lblPort"));
        port_label->setBuddy(cmbPort);
        port_label->hide();
    }
    QStringList speeds;
    for (const auto& s : tmx::uart_speed_names()) speeds << QString::fromStdString(s);
    cmbBaud = form::combo(central, "cmbBaud", speeds, 9, 238, 12, 90, QStringLiteral("Speed"));
    pnStatus =
        form::panel(central, "pnStatus", QString::fromLatin1(tmx::kStatusCaption), 336, 8, 416, 33);
    pnStatus->setAccessibleName(QStringLiteral("Status"));
    pcMain = new QTabWidget(central);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setGeometry(8, 48, 744, 508);
    pcMain->setDocumentMode(true);  // tabs drawn as buttons
    pnMsg = form::panel(central, "pnMsg", QString(), 8, 560, 744, 25);
    pnMsg->setAccessibleName(QStringLiteral("Message"));

    tsSetting = build_setting_page();
    tsRead = build_read_page();
    tsUHF = build_uhf_page();
    auto sheet = [](const char* name, QWidget* content) {
        auto* s = new QWidget;
        s->setObjectName(QString::fromLatin1(name));
        content->setParent(s);
        content->setGeometry(0, 0, 736, 476);
        return s;
    };
    tsCard = sheet("tsCard", build_card_page(*this));
    tsTest = sheet("tsTest", build_test_page(*this));
    tsCommand = build_command_page();
    tsFirmware = sheet("tsFirmware", build_firmware_page(*this));
    pcMain->addTab(tsSetting, QStringLiteral("Setting"));
    pcMain->addTab(tsRead, QStringLiteral("Read"));
    pcMain->addTab(tsUHF, QStringLiteral("UHF/EPC"));
    pcMain->addTab(tsCard, QStringLiteral("Card"));
    pcMain->addTab(tsTest, QStringLiteral("Test"));
    pcMain->addTab(tsCommand, QStringLiteral("Command"));
    pcMain->addTab(tsFirmware, QStringLiteral("Firmware"));

    connect(btnConnect, &QPushButton::clicked, this, [this] { btnConnectClick(); });
    connect(cmbPort, qOverload<int>(&QComboBox::activated), this, [this] { cmbPortCloseUp(); });
    connect(pcMain, &QTabWidget::currentChanged, this, [this] { pcMainChange(); });
    FormCreate();
}

TfrmMain::~TfrmMain() {
    link_.reset();
}

void TfrmMain::FormCreate() {
    auto_test_ = false;
    link_->clear_connected();
    epc_tail_ = "1,0,4";
    cmbPort->clear();
    cmbPort->addItem(QString::fromLatin1(tmx::kUsbPortName));
    for (const auto& e : platform::serial::port_map())
        cmbPort->addItem(QString::fromStdString(tmx::trim(e.port_name)));
    cmbPort->setCurrentIndex(0);
    cmbBaud->setVisible(false);
    pcMain->setCurrentIndex(0);
    reset_card_grid(*this);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_once_) return;
    shown_once_ = true;
    // After the window is on the screen, as the form's show event runs.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TfrmMain::FormShow() {
    edRequestSTX->setText(QString::asprintf("%02X", tmx::kStx));
    btnConnectClick();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (upgrade_running_) {
        event->ignore();
        pnStatus->setText(QString::fromLatin1(kUpgradeRunningNote));
        return;
    }
    if (handlers_ > 0) {
        // Stop what runs; the window closes when its handler returns.
        close_asked_ = true;
        auto_test_ = false;
        event->ignore();
        return;
    }
    if (link_->connected()) DisconnectQub(&link_->device());
    QMainWindow::closeEvent(event);
}

void TfrmMain::close_if_asked() {
    if (!close_asked_) return;
    close_asked_ = false;
    QTimer::singleShot(0, this, [this] { close(); });
}

void TfrmMain::mnuExitClick() {
    close();
}

void TfrmMain::pcMainChange() {
    auto_test_ = false;
}

void TfrmMain::cmbPortCloseUp() {
    cmbBaud->setVisible(cmbPort->currentIndex() > 0);
}

void TfrmMain::btnConnectClick() {
    run([this] {
        // A reboot clears the flag but leaves a serial port open: a Connect
        // closes it too before it opens it again.
        if (link_->connected() || link_->serial_open()) {
            link_->disconnect();
            link_->clear_connected();
            pause_ms(kReconnectPauseMs);
        }
        pump();
        report(link_->connect());
    });
}

void TfrmMain::reconnect() {
    edRequestSTX->setText(QString::asprintf("%02X", tmx::kStx));
    if (link_->connected() || link_->serial_open()) {
        link_->disconnect();
        link_->clear_connected();
        pause_ms(kReconnectPauseMs);
    }
    pump();
    link_->connect();
}

// LinkHost -------------------------------------------------------------------

std::string TfrmMain::port_text() const {
    return cmbPort->currentText().toStdString();
}

std::string TfrmMain::baud_text() const {
    return cmbBaud->currentText().toStdString();
}

void TfrmMain::pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfrmMain::pause_ms(uint32_t ms) {
    BusyScope scope(busy_);
    gui::services().pause(static_cast<int>(ms));
}

void TfrmMain::exchange_started(const tmx::ReplyText& blank) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pnMsg->clear();
    edResponseSTX->setText(QString::fromStdString(blank.stx));
    edResponseCMD->setText(QString::fromStdString(blank.ins));
    edResponseSTA->setText(QString::fromStdString(blank.sta));
    edResponseDATA->clear();
    edResponse->clear();
    edResponseAscii->clear();
}

void TfrmMain::request_shown(const tmx::RequestText& r) {
    edRequestSTX->setText(QString::fromStdString(r.stx));
    edRequestCMD->setText(QString::fromStdString(r.ins));
    edRequestDATA->setText(QString::fromStdString(r.data));
    edRequest->setText(QString::fromStdString(r.full));
}

void TfrmMain::reply_shown(const tmx::ReplyText& r) {
    edResponseSTX->setText(QString::fromStdString(r.stx));
    edResponseCMD->setText(QString::fromStdString(r.ins));
    edResponseSTA->setText(QString::fromStdString(r.sta));
    edResponseDATA->setText(QString::fromStdString(r.data));
    edResponseAscii->setText(QString::fromStdString(r.ascii));
    edResponse->setText(QString::fromStdString(r.full));
}

void TfrmMain::exchange_finished() {
    QApplication::restoreOverrideCursor();
}

void TfrmMain::status_shown(const std::string& text) {
    pnStatus->setText(QString::fromStdString(text));
}

void TfrmMain::model_applied(const tmx::ModelEnabling& e) {
    chkUsbKeypad->setEnabled(e.key_controls);
    sbDelayTime.bar->setEnabled(e.key_controls);
    chkAddEnter->setEnabled(e.key_controls);
    gbWiegand->setEnabled(e.wiegand);
    sbUIDShift.bar->setEnabled(e.uid_shift);
    pcMain->setTabVisible(pcMain->indexOf(tsCard), e.card_page);
    if (e.check_uid) chkCheckUID->setEnabled(*e.check_uid);
    sbUIDShiftBit.bar->setEnabled(e.uid_shift_bit);
    pcMain->setEnabled(e.page_control);
}

// Reports -------------------------------------------------------------------

void TfrmMain::report_ok() {
    pnMsg->setText(QString::fromLatin1(tmx::kCommandOk));
    gui::services().beep(tmx::kOkBeepHz, tmx::kReportBeepMs);
}

void TfrmMain::report_error() {
    pnMsg->setText(QString::fromLatin1(tmx::kCommandError));
    gui::services().beep(tmx::kErrorBeepHz, tmx::kReportBeepMs);
}

void TfrmMain::report(bool ok) {
    ok ? report_ok() : report_error();
}
