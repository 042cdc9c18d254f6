#include "tfrm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "card_page.h"
#include "command_page.h"
#include "firmware_page.h"
#include "form_template.h"
#include "gui/controls.h"
#include "gui/services.h"
#include "gui/status_fields.h"
#include "platform/serial_port_map.h"
#include "read_page.h"
#include "setting_page.h"
#include "test_page.h"
#include "tmx/frame/config_block.h"
#include "uhf_page.h"

namespace {

constexpr int kFormWidth = 760;
constexpr int kFormHeight = 612;
constexpr QRect kPageArea{0, 0, 736, 476};
constexpr uint32_t kReconnectPauseMs = 100;
constexpr const char* kUpgradeRunningNote = "Please wait: a firmware upgrade is running.";

using K = gui::ControlKind;

const form::Template kFormControls = {
    {"btnConnect", K::Button, "Connect", 8, 8, 105, 33},
    // The form shows no caption for the port; a screen reader takes an
    // editable combo box's name from its label, so it gets a hidden one.
    {"lblPort", K::Label, "Port", 120, 12, 0, 0, "cmbPort"},
    {"cmbPort", K::DropDown, "", 120, 12, 110, 25},
    // A drop list is read by its choice: its name comes from a label here too.
    {"lblBaud", K::Label, "Speed", 238, 12, 0, 0, "cmbBaud"},
    {"cmbBaud", K::DropList, "", 238, 12, 90, 24},
    {"pnStatus", K::Label, tmx::kStatusCaption, 336, 8, 416, 33},
    {"pcMain", K::Custom, "", 8, 48, 744, 508},
    {"pnMsg", K::Label, "", 8, 560, 744, 25},
};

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

    mnuExit_ = menuBar()->addAction(QStringLiteral("Exit"));
    mnuExit_->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuExit_, &QAction::triggered, this, [this] { mnuExitClick(); });

    auto* central = new QWidget(this);
    setCentralWidget(central);
    const form::Controls c =
        form::build(central, kFormControls, [](const form::Control&, QWidget* p) {
            auto* tabs = new QTabWidget(p);
            tabs->setDocumentMode(true);  // tabs drawn as buttons
            return tabs;
        });
    btnConnect_ = c.get<QPushButton>("btnConnect");
    cmbPort_ = c.get<QComboBox>("cmbPort");
    c.get<QLabel>("lblPort")->hide();
    c.get<QLabel>("lblBaud")->hide();
    cmbBaud_ = c.get<QComboBox>("cmbBaud");
    for (const auto& s : tmx::uart_speed_names()) cmbBaud_->addItem(QString::fromStdString(s));
    cmbBaud_->setCurrentIndex(9);
    gui::name_control(cmbBaud_, QStringLiteral("Speed"));
    // The two panels keep their texts as their names: a screen reader reads
    // the status and the message, and their descriptions tell which is which.
    pnStatus_ = c.get<QLabel>("pnStatus");
    pnMsg_ = c.get<QLabel>("pnMsg");
    pnStatus_->setAccessibleDescription(QStringLiteral("Status"));
    pnMsg_->setAccessibleDescription(QStringLiteral("Message"));
    for (QLabel* p : {pnStatus_, pnMsg_}) {
        form::sunken(p);
        p->setAlignment(Qt::AlignCenter);
    }
    pcMain_ = c.get<QTabWidget>("pcMain");
    build_pages();

    connect(btnConnect_, &QPushButton::clicked, this, [this] { btnConnectClick(); });
    connect(cmbPort_, qOverload<int>(&QComboBox::activated), this, [this] { cmbPortCloseUp(); });
    connect(pcMain_, &QTabWidget::currentChanged, this, [this] { pcMainChange(); });
    FormCreate();
}

TfrmMain::~TfrmMain() {
    link_.reset();
}

// The page table: every page of the main window, in tab order, with its tab
// sheet's component name, its caption and how it is made. Each page gets
// the link and this form as its host; what one page shows of another is
// wired below it.
void TfrmMain::build_pages() {
    tmx::TmxLink& link = *link_;
    const struct {
        const char* sheet;
        const char* caption;
        std::function<QWidget*()> make;
    } pages[] = {
        {"tsSetting", "Setting", [&] { return setting_ = new TSettingPage(link, *this); }},
        {"tsRead", "Read", [&] { return read_ = new TReadPage(link, *this); }},
        {"tsUHF", "UHF/EPC", [&] { return uhf_ = new TUhfPage(link, *this); }},
        {"tsCard", "Card", [&] { return card_ = new TCardPage(link, *this); }},
        {"tsTest", "Test", [&] { return test_ = new TTestPage(link, *this); }},
        {"tsCommand", "Command",
         [&] {
             const ReadModeBoxes boxes{setting_->chkReadAuto(), setting_->chkReadSameCard(),
                                       setting_->chkReadBeep(), setting_->chkReadLED()};
             return command_ = new TCommandPage(link, *this, boxes);
         }},
        {"tsFirmware", "Firmware", [&] { return firmware_ = new TFirmwarePage(link, *this); }},
    };
    for (const auto& p : pages) {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromLatin1(p.sheet));
        QWidget* content = p.make();
        content->setParent(sheet);
        content->setGeometry(kPageArea);
        pcMain_->addTab(sheet, QString::fromLatin1(p.caption));
    }
    connect(setting_, &TSettingPage::factoryValuesShown, read_, &TReadPage::show_factory_values);
    connect(setting_, &TSettingPage::factoryFailed, test_, &TTestPage::focus_key_memo);
}

QWidget* TfrmMain::sheet(const char* name) const {
    return pcMain_->findChild<QWidget*>(QString::fromLatin1(name));
}

void TfrmMain::FormCreate() {
    test_->stop();
    link_->clear_connected();
    cmbPort_->clear();
    cmbPort_->addItem(QString::fromLatin1(tmx::kUsbPortName));
    for (const auto& e : platform::serial::port_map())
        cmbPort_->addItem(QString::fromStdString(tmx::trim(e.port_name)));
    cmbPort_->setCurrentIndex(0);
    cmbBaud_->setVisible(false);
    pcMain_->setCurrentIndex(0);
    card_->ResetGrid();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_once_) return;
    shown_once_ = true;
    // After the window is on the screen, as the form's show event runs.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TfrmMain::FormShow() {
    command_->show_stx();
    btnConnectClick();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (upgrade_running_) {
        event->ignore();
        gui::set_status_text(pnStatus_, QString::fromLatin1(kUpgradeRunningNote));
        return;
    }
    if (handlers_ > 0) {
        // Stop what runs; the window closes when its handler returns.
        close_asked_ = true;
        test_->stop();
        card_->cancel_run();
        event->ignore();
        return;
    }
    if (link_->connected()) DisconnectQub(&link_->device());
    QMainWindow::closeEvent(event);
}

void TfrmMain::mnuExitClick() {
    close();
}

void TfrmMain::pcMainChange() {
    test_->stop();
}

void TfrmMain::cmbPortCloseUp() {
    cmbBaud_->setVisible(cmbPort_->currentIndex() > 0);
}

void TfrmMain::close_link_for_reconnect() {
    // A reboot clears the flag but leaves a serial port open: a Connect
    // closes it too before it opens it again.
    if (link_->connected() || link_->serial_open()) {
        link_->disconnect();
        link_->clear_connected();
        pause_ms(kReconnectPauseMs);
    }
    pump();
}

void TfrmMain::btnConnectClick() {
    run([this] {
        close_link_for_reconnect();
        const bool ok = link_->connect();
        // An upgrade left unfinished: the Firmware page finishes it.
        if (!ok && link_->failure() == tmx::LinkFailure::InLoader)
            show_status(QString::fromLatin1(kMsgInLoader));
        // A version that is no text is not shown; the status says why.
        if (!ok && link_->failure() == tmx::LinkFailure::Malformed)
            show_status(QString::fromLatin1(tmx::kMsgMalformedData));
        // Held by another program: not "no reader", and worth saying.
        if (!ok && link_->failure() == tmx::LinkFailure::InUse)
            show_status(QString::fromLatin1(tmx::kMsgReaderInUse));
        report(ok);
    });
}

void TfrmMain::reconnect() {
    command_->show_stx();
    close_link_for_reconnect();
    link_->connect();
}

// PageHost -------------------------------------------------------------------

void TfrmMain::run(const std::function<void()>& handler) {
    // The link is the one guard: a click while an exchange runs starts
    // nothing over its reply.
    if (link_->busy()) return;
    ++handlers_;
    handler();
    --handlers_;
    if (handlers_ == 0 && close_asked_) {
        close_asked_ = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TfrmMain::report_ok() {
    gui::set_status_text(pnMsg_, QString::fromLatin1(tmx::kCommandOk));
    gui::services().beep(tmx::kOkBeepHz, tmx::kReportBeepMs);
}

void TfrmMain::report_error() {
    gui::set_status_text(pnMsg_, QString::fromLatin1(tmx::kCommandError));
    gui::services().beep(tmx::kErrorBeepHz, tmx::kReportBeepMs);
}

void TfrmMain::report(bool ok) {
    ok ? report_ok() : report_error();
}

void TfrmMain::show_message(const QString& text) {
    gui::set_status_text(pnMsg_, text);
}

void TfrmMain::show_status(const QString& text) {
    gui::set_status_text(pnStatus_, text);
}

void TfrmMain::beep(int hz, int ms) {
    gui::services().beep(hz, ms);
}

void TfrmMain::show_caption(const QString& text) {
    setWindowTitle(text);
}

void TfrmMain::set_form_enabled(bool enabled) {
    setEnabled(enabled);
}

void TfrmMain::set_connect_enabled(bool enabled) {
    btnConnect_->setEnabled(enabled);
}

// LinkHost -------------------------------------------------------------------

std::string TfrmMain::port_text() const {
    return cmbPort_->currentText().toStdString();
}

std::string TfrmMain::baud_text() const {
    return cmbBaud_->currentText().toStdString();
}

void TfrmMain::pump() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfrmMain::pause_ms(uint32_t ms) {
    gui::services().pause(static_cast<int>(ms));
}

void TfrmMain::exchange_started(const tmx::ReplyText& blank) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    gui::set_status_text(pnMsg_, QString());
    command_->show_blank(blank);
}

void TfrmMain::request_shown(const tmx::RequestText& r) {
    command_->show_request(r);
}

void TfrmMain::reply_shown(const tmx::ReplyText& r) {
    command_->show_reply(r);
}

void TfrmMain::exchange_finished() {
    QApplication::restoreOverrideCursor();
}

void TfrmMain::status_shown(const std::string& text) {
    gui::set_status_text(pnStatus_, QString::fromStdString(text));
}

void TfrmMain::model_applied(const tmx::ModelEnabling& e) {
    setting_->apply_model(e);
    pcMain_->setTabVisible(pcMain_->indexOf(sheet("tsCard")), e.card_page);
    pcMain_->setEnabled(e.page_control);
}
