// The configuration window, offscreen, with real clicks and keys, against
// the simulated reader behind the simulated bridge and on a registered pty.
// Every test runs once per transport.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "form_controls.h"
#include "platform/serial_port.h"
#include "recording_services.h"
#include "tfrm_main.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/support.h"

using tmx_reader::Transport;

class TmxFormTest : public QObject {
    Q_OBJECT

  public:
    explicit TmxFormTest(Transport transport) : transport_(transport) {}

  private slots:
    void init();
    void cleanup();
    void startsAndConnects();
    void portSelectorShowsSpeedOnlyForSerial();
    void settingsRoundTripReachTheReader();
    void getShowsTheReadersValuesAndFailuresKeepTheControls();
    void powerBandRebootAndFactory();
    void readPageBlocksAndCoupling();
    void tagMemoryAndETag();
    void consoleRequestAndAutoRead();
    void windowTakesInputDuringAnExchange();
    void modelEnablingOfAWiegandReader();
    void firmwareUpgradeNeedsTheReaderOnUsb();

  private:
    bool usb() const { return transport_ == Transport::Usb; }
    tmx_reader::TmxReaderDevice& reader() { return sim_->device(); }
    template <class T>
    T* w(const char* name) {
        return tmx_form_test::control<T>(*form_, name);
    }
    QScrollBar* bar(const char* name) { return w<QScrollBar>(name); }
    QLineEdit* panel(const char* bar_name) { return tmx_form_test::value_field(*form_, bar_name); }
    void click(const char* name) { tmx_form_test::click(*form_, name); }
    void showPage(QWidget* page) { form_->pcMain()->setCurrentWidget(page); }
    QString msg() const { return form_->pnMsg()->text(); }
    void start(tmx_reader::ReaderOptions reader = {});

    Transport transport_;
    std::unique_ptr<uhf_test::Watchdog> watchdog_;
    std::unique_ptr<uhf_test::PrivateDeviceFolders> folders_;
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    std::unique_ptr<gui::testing::InstalledRecordingServices> fake_;
    std::unique_ptr<TfrmMain> form_;
};

void TmxFormTest::start(tmx_reader::ReaderOptions reader_options) {
    form_.reset();
    sim_.reset();
    tmx_reader::SimOptions o;
    o.transport = transport_;
    o.reader = reader_options;
    sim_ = std::make_unique<tmx_reader::TmxReaderSim>(o);
    std::string error;
    QVERIFY2(sim_->start(&error), error.c_str());
    form_ = std::make_unique<TfrmMain>();
    form_->show();
    // The connect of the show event runs over USB; a serial port is chosen
    // in the port selector and connected by the button.
    QVERIFY(QTest::qWaitFor([&] { return !form_->busy() && !msg().isEmpty(); }, 10000));
    if (!usb()) {
        QCOMPARE(form_->pnStatus()->text(), QStringLiteral("No connect!"));
        form_->cmbPort()->setFocus();
        QTest::keyClick(form_->cmbPort(), Qt::Key_Down);
        QCOMPARE(form_->cmbPort()->currentText(), QString::fromStdString(sim_->port_name()));
        fake_->beeps.clear();
        click("btnConnect");
    }
    QCOMPARE(msg(), QStringLiteral("Command ok."));
}

void TmxFormTest::init() {
    watchdog_ = std::make_unique<uhf_test::Watchdog>(std::chrono::seconds(90));
    folders_ = std::make_unique<uhf_test::PrivateDeviceFolders>("tmx-form");
    QVERIFY(folders_->ok());
    fake_ = std::make_unique<gui::testing::InstalledRecordingServices>();
    fake_->time_scale = 0.2;
    start();
}

void TmxFormTest::cleanup() {
    form_.reset();
    sim_.reset();
    fake_.reset();
    folders_.reset();
    watchdog_.reset();
}

void TmxFormTest::startsAndConnects() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("TMX-410-B2 Config  V0172"));
    // Opens centred on the screen (across; a screen lower than the form
    // keeps its caption on the screen).
    const QRect screen = form_->screen()->availableGeometry();
    QVERIFY(qAbs(form_->frameGeometry().center().x() - screen.center().x()) <= 3);  // the frame
    QVERIFY(form_->frameGeometry().top() >= screen.top());
    QCOMPARE(form_->cmbPort()->itemText(0), QStringLiteral("USB"));
    // Only the simulator's port is in this test's port map.
    QCOMPARE(form_->cmbPort()->count(), usb() ? 1 : 2);
    const QString version = QString::fromStdString(reader().version_text());
    QCOMPARE(form_->pnStatus()->text(), usb() ? "Connected : " + version + "  (00001234)"
                                              : "Connected : " + version + "  (TMX410B2-00001234)");
    QVERIFY(!fake_->beeps.empty());
    QCOMPARE(fake_->beeps.back().frequency_hz, 3000);
    QCOMPARE(fake_->beeps.back().duration_ms, 500);
    QVERIFY(form_->pcMain()->isEnabled());
    QVERIFY(form_->pcMain()->isTabVisible(form_->pcMain()->indexOf(form_->sheet("tsCard"))));
    QVERIFY(bar("sbUIDShiftBit")->isEnabled());
    QVERIFY(!w<QGroupBox>("gbWiegand")->isEnabled());  // a keyboard reader
    QCOMPARE(w<QLineEdit>("edRequestSTX")->text(), QStringLiteral("02"));
    // The serial connect runs its queries through the exchange, so the
    // Command page shows the identifier query; the HID connect does not.
    QCOMPARE(w<QLineEdit>("edRequest")->text(),
             usb() ? QStringLiteral("02 22") : QStringLiteral("02 A4 "));
    QCOMPARE(w<QLineEdit>("edResponseCMD")->text(),
             usb() ? QStringLiteral("__") : QStringLiteral("A4"));
    const QStringList tabs{"Setting", "Read", "UHF/EPC", "Card", "Test", "Command", "Firmware"};
    for (int i = 0; i < tabs.size(); ++i) QCOMPARE(form_->pcMain()->tabText(i), tabs[i]);

    // A version that is no text is not shown: the status line says why.
    reader().set_fault(tmx_reader::Fault::GarbledData);
    click("btnConnect");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QCOMPARE(form_->pnStatus()->text(), QStringLiteral("the reader sent malformed data"));
    reader().set_fault(tmx_reader::Fault::None);
    click("btnConnect");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QVERIFY(form_->pnStatus()->text().startsWith("Connected : "));

    if (usb()) return;
    // A serial port another program holds: the status says so, not "no reader".
    form_->cmbPort()->setCurrentIndex(0);
    click("btnConnect");  // USB: no bridge here, and the serial port is let go
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    auto holder = platform::serial::SerialPort::open(sim_->port_name());
    QVERIFY(holder);
    form_->cmbPort()->setCurrentIndex(1);
    click("btnConnect");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QCOMPARE(form_->pnStatus()->text(), QStringLiteral("the reader is in use by another program"));
    holder.reset();
    click("btnConnect");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
}

void TmxFormTest::portSelectorShowsSpeedOnlyForSerial() {
    QCOMPARE(form_->cmbBaud()->isVisible(), !usb());
    QCOMPARE(form_->cmbBaud()->currentText(), QStringLiteral("115200"));
    if (!usb()) {
        form_->cmbPort()->setFocus();
        QTest::keyClick(form_->cmbPort(), Qt::Key_Up);
        QCOMPARE(form_->cmbPort()->currentText(), QStringLiteral("USB"));
        QVERIFY(!form_->cmbBaud()->isVisible());
    }
}

void TmxFormTest::settingsRoundTripReachTheReader() {
    w<QCheckBox>("chkUsbAuto")->setChecked(true);
    w<QCheckBox>("chkAddEnter")->setChecked(true);
    bar("sbDelayTime")->setValue(40);
    click("btnUsbMode");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QCOMPARE(reader().block()[0], uint8_t(0x03));  // keyboard on, HID auto, Enter added
    QCOMPARE(reader().block()[1], uint8_t(40));
    QCOMPARE(panel("sbDelayTime")->text(), QStringLiteral("40"));

    w<QCheckBox>("chkCheckUID")->setChecked(true);
    bar("sbScanTime")->setValue(5);
    bar("sbSameCard")->setValue(10);
    click("btnReadMode");
    const auto b = reader().block();
    QCOMPARE(tmx::Bytes(b.begin() + 2, b.begin() + 6), (tmx::Bytes{0xE3, 0x05, 0x0A, 0x00}));
    QCOMPARE(reader().frames().back(),
             (tmx::Bytes{0x02, 0x92, 0x02, 0x04, 0xE3, 0x05, 0x0A, 0x00}));

    bar("sbUIDShiftBit")->setValue(3);
    bar("sbUIDShift")->setValue(2);
    w<QCheckBox>("chkMSBFirst")->setChecked(true);
    w<QCheckBox>("chkDecR")->setChecked(true);
    w<QComboBox>("chkFormat")->setCurrentIndex(7);
    bar("sbUIDByte")->setValue(16);
    click("btnIdFormat");
    const auto id = reader().block();
    QCOMPARE(tmx::Bytes(id.begin() + 8, id.begin() + 14), (tmx::Bytes{3, 2, 1, 6, 7, 16}));

    w<QComboBox>("cmbSetBaud")->setCurrentIndex(4);
    click("btnBaudrate");
    QCOMPARE(reader().block()[6], uint8_t(5));
    QCOMPARE(msg(), QStringLiteral("Command ok."));
}

void TmxFormTest::getShowsTheReadersValuesAndFailuresKeepTheControls() {
    reader().set_block(8, {20, 4, 0, 2, 42, 9});  // bit shift 20 reads as 0; format 42 is none
    click("btnGetIdFormat");
    QCOMPARE(bar("sbUIDShiftBit")->value(), 0);
    QCOMPARE(bar("sbUIDShift")->value(), 4);
    QCOMPARE(panel("sbUIDShift")->text(), QStringLiteral("4"));
    QVERIFY(!w<QCheckBox>("chkReadUID")->isChecked());
    QVERIFY(w<QCheckBox>("chkMSBFirst")->isChecked());
    QCOMPARE(w<QComboBox>("chkFormat")->currentIndex(), -1);
    QCOMPARE(bar("sbUIDByte")->value(), 9);

    reader().set_block(6, {0});
    click("btnGetBaud");
    QCOMPARE(w<QComboBox>("cmbSetBaud")->currentIndex(), -1);

    reader().set_block(0, {0x7E, 77});
    reader().set_fault(tmx_reader::Fault::StaFailed);
    bar("sbDelayTime")->setValue(9);
    fake_->beeps.clear();
    click("btnGetUsbMode");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QCOMPARE(fake_->beeps.back().frequency_hz, 500);
    QCOMPARE(bar("sbDelayTime")->value(), 9);
    QCOMPARE(w<QLineEdit>("edResponseSTA")->text(), QStringLiteral("10"));

    reader().set_fault(tmx_reader::Fault::None);
    click("btnGetUsbMode");
    QCOMPARE(bar("sbDelayTime")->value(), 77);
    QVERIFY(w<QCheckBox>("chkUsbKeypad")->isChecked());
    QVERIFY(w<QCheckBox>("chkAddEnter")->isChecked());
    QVERIFY(w<QCheckBox>("chkUsbAuto")->isChecked());
}

void TmxFormTest::powerBandRebootAndFactory() {
    w<QComboBox>("cmbPower")->setCurrentIndex(3);
    click("btnSetPower");
    QCOMPARE(reader().power_index(), 3);
    w<QComboBox>("cmbPower")->setCurrentIndex(10);
    click("btnGetPower");
    QCOMPARE(w<QComboBox>("cmbPower")->currentIndex(), 3);
    w<QComboBox>("cmbFrequency")->setCurrentIndex(1);
    click("btnSetFrequency");
    QCOMPARE(reader().band(), 2);
    w<QComboBox>("cmbFrequency")->setCurrentIndex(4);
    click("btnGetFrequency");
    QCOMPARE(w<QComboBox>("cmbFrequency")->currentText(), QStringLiteral("TW 922~928"));

    // Set power and Set band read the value back: what a silent reader or
    // one that answers with an error did not confirm is not "Command ok.".
    bar("sbRxTimeout")->setValue(100);
    for (const auto fault : {tmx_reader::Fault::Silence, tmx_reader::Fault::StaFailed}) {
        reader().set_fault(fault);
        for (const char* set : {"btnSetPower", "btnSetFrequency"}) {
            form_->pnMsg()->clear();
            click(set);
            QCOMPARE(msg(), QStringLiteral("Command error!"));
        }
    }
    reader().set_fault(tmx_reader::Fault::None);
    click("btnSetPower");
    QCOMPARE(msg(), QStringLiteral("Command ok."));

    click("btnReboot");
    QCOMPARE(reader().reboots(), 1);
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    click("btnGetBaud");  // reconnects over USB by itself
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    // Connect after a reboot reopens the port the reboot left open.
    click("btnReboot");
    click("btnConnect");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QVERIFY(form_->pnStatus()->text().startsWith("Connected : "));
    click("btnGetBaud");
    QCOMPARE(msg(), QStringLiteral("Command ok."));

    reader().set_block(0, {0x00, 99});
    bar("sbScanTime")->setValue(77);
    w<QCheckBox>("chkReadData")->setChecked(true);
    bar("sbEndAddr")->setValue(8);
    click("btnFactory");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QCOMPARE(reader().block(), tmx_reader::factory_block());
    QCOMPARE(bar("sbScanTime")->value(), 5);
    QVERIFY(!w<QCheckBox>("chkReadData")->isChecked());
    QCOMPARE(bar("sbEndAddr")->value(), 3);
    QCOMPARE(panel("sbSameCard")->text(), QStringLiteral("10"));
}

void TmxFormTest::readPageBlocksAndCoupling() {
    auto* f = form_.get();
    showPage(f->sheet("tsRead"));
    // End to 20 with the start at 3 pulls the start to 12; start beyond the
    // end pushes the end.
    bar("sbStartAddr")->setValue(3);
    bar("sbEndAddr")->setValue(20);
    QCOMPARE(bar("sbStartAddr")->value(), 12);
    bar("sbStartAddr")->setValue(30);
    QCOMPARE(bar("sbEndAddr")->value(), 30);
    bar("sbStartAddr")->setValue(2);
    QCOMPARE(bar("sbEndAddr")->value(), 10);

    QTest::mouseClick(w<QCheckBox>("chkReadData"), Qt::LeftButton);
    QCOMPARE(bar("sbReadByte")->value(), 4);
    w<QCheckBox>("chkAsciiMode")->setChecked(true);
    bar("sbDataShiftBit")->setValue(5);
    QTest::mouseClick(w<QRadioButton>("rbUSER"), Qt::LeftButton);
    click("btnSetReadUHF");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    const auto b = reader().block();
    QCOMPARE(b[8], uint8_t(5));
    QCOMPARE(tmx::Bytes(b.begin() + 14, b.begin() + 18), (tmx::Bytes{1, 1, 4, 1}));
    QCOMPARE(tmx::Bytes(b.begin() + 21, b.begin() + 24), (tmx::Bytes{2, 10, 3}));
    QCOMPARE(reader().frames().back(), (tmx::Bytes{0x02, 0x92, 0x15, 0x09, 2, 10, 3}));

    reader().set_block(21, {4, 6, 2});
    reader().set_block(14, {0, 0, 48, 2});
    click("btnGetReadUHF");
    QVERIFY(w<QRadioButton>("rbTID")->isChecked());
    QCOMPARE(bar("sbStartAddr")->value(), 4);
    QCOMPARE(bar("sbEndAddr")->value(), 6);
    QCOMPARE(panel("sbReadByte")->text(), QStringLiteral("48"));
    QVERIFY(w<QCheckBox>("chkDataMSBFirst")->isChecked());
    QVERIFY(!w<QCheckBox>("chkReadData")->isChecked());
}

void TmxFormTest::tagMemoryAndETag() {
    auto* f = form_.get();
    showPage(f->sheet("tsUHF"));
    QTest::mouseClick(w<QRadioButton>("rbBankUser"), Qt::LeftButton);
    bar("sbEpcAddr")->setValue(1);
    bar("sbEpcLen")->setValue(8);
    QCOMPARE(w<QLineEdit>("edWriteEPC")->text(), QString(32, QLatin1Char('0')));
    QCOMPARE(w<QLineEdit>("edWriteEPC")->maxLength(), 32);
    QTest::mouseClick(w<QCheckBox>("chkCommand1"), Qt::LeftButton);
    QVERIFY(w<QLabel>("lblReadEpcCmd")->isVisible());
    QCOMPARE(w<QLabel>("lblReadEpcCmd")->text(), QStringLiteral("R3,1,8"));
    QCOMPARE(w<QLabel>("lblWriteEpcCmd")->text(), QStringLiteral("W3,1,8,..."));
    w<QLineEdit>("edWriteEPC")->clear();
    QTest::keyClicks(w<QLineEdit>("edWriteEPC"), QStringLiteral("abc12"));
    QCOMPARE(w<QLineEdit>("edWriteEPC")->text(), QStringLiteral("ABC12"));
    click("btnWriteEPC");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QCOMPARE(QString::fromStdString(reader().tag_bank(3).substr(4, 32)),
             QStringLiteral("ABC12") + QString(27, QLatin1Char('0')));
    click("btnReadEPC");
    QCOMPARE(w<QLineEdit>("edReadEPC")->text(),
             QStringLiteral("ABC12") + QString(27, QLatin1Char('0')));

    // TID, word 0, 2 words: the frame and the 12-byte reply.
    QTest::mouseClick(w<QRadioButton>("rbBankTID"), Qt::LeftButton);
    bar("sbEpcAddr")->setValue(0);
    bar("sbEpcLen")->setValue(2);
    click("btnReadEPC");
    const std::string tr = "R2,0,2";
    tmx::Bytes expect{0x02, 0x41};
    expect.insert(expect.end(), tr.begin(), tr.end());
    QCOMPARE(reader().frames().back(), expect);
    QCOMPARE(w<QLineEdit>("edReadEPC")->text(), QStringLiteral("E2003412"));

    reader().set_tag_bank(1,
                          "0000"
                          "3000"
                          "E200341201234567"
                          "FFFF");
    click("btnReadETAG");
    QCOMPARE(w<QLineEdit>("edReadETAG")->text(), QStringLiteral("E200341201234567"));
    QCOMPARE(w<QLineEdit>("edWriteETAG")->text(), QStringLiteral("E200341201234567"));
    click("Button1");
    QCOMPARE(w<QLineEdit>("edWriteETAG")->text(), QStringLiteral("E200341201234568"));
    click("btnWriteETAG");
    QCOMPARE(QString::fromStdString(reader().tag_bank(1).substr(8, 16)),
             QStringLiteral("E200341201234568"));
    // A field the operator edited is left alone by the next read.
    click("btnReadETAG");
    w<QLineEdit>("edWriteETAG")->setText(QStringLiteral("00000000FFFFFFFF"));
    click("Button1");
    QCOMPARE(w<QLineEdit>("edWriteETAG")->text(), QStringLiteral("0000000000000000"));
    w<QLineEdit>("edWriteETAG")->setText(QStringLiteral("1111111100000000"));
    click("btnReadETAG");
    QCOMPARE(w<QLineEdit>("edWriteETAG")->text(), QStringLiteral("1111111100000000"));

    reader().set_tag_in_field(false);
    click("btnReadEPC");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QVERIFY(w<QLineEdit>("edReadEPC")->text().isEmpty());
}

void TmxFormTest::consoleRequestAndAutoRead() {
    auto* f = form_.get();
    showPage(f->sheet("tsCommand"));
    w<QLineEdit>("edRequestCMD")->clear();
    QTest::keyClicks(w<QLineEdit>("edRequestCMD"), QStringLiteral("92"));
    w<QLineEdit>("edRequestDATA")->clear();
    QTest::keyClicks(w<QLineEdit>("edRequestDATA"), QStringLiteral("00 02"));
    QCOMPARE(w<QLineEdit>("edRequest")->text(), QStringLiteral("02 92 00 02 "));
    w<QLineEdit>("edRequestAscii")->clear();
    QTest::keyClicks(w<QLineEdit>("edRequestAscii"), QStringLiteral("AB"));
    QCOMPARE(w<QLineEdit>("edRequestDATA")->text(), QStringLiteral("41 42 "));
    QCOMPARE(w<QLineEdit>("edRequest")->text(), QStringLiteral("02 92 41 42 "));
    w<QLineEdit>("edRequestDATA")->clear();
    QTest::keyClicks(w<QLineEdit>("edRequestDATA"), QStringLiteral("0001"));
    QCOMPARE(w<QLineEdit>("edRequest")->text(), QStringLiteral("02 92 00 "));

    w<QLineEdit>("edRequestDATA")->clear();
    QTest::keyClicks(w<QLineEdit>("edRequestDATA"), QStringLiteral("00 02"));
    bar("sbRxTimeout")->setValue(500);
    QCOMPARE(panel("sbRxTimeout")->text(), QStringLiteral("500"));
    bar("sbRxTimeout")->setValue(10);
    QCOMPARE(panel("sbRxTimeout")->text(), QStringLiteral("10"));
    bar("sbRxTimeout")->setValue(200);
    reader().set_block(0, {0x81, 0x05});
    click("btnRequestSend");
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QCOMPARE(reader().frames().back(), (tmx::Bytes{0x02, 0x92, 0x00, 0x02}));
    QCOMPARE(w<QLineEdit>("edResponse")->text(), QStringLiteral("02 92 00 00 02 81 05 "));
    QCOMPARE(w<QLineEdit>("edResponseSTX")->text(), QStringLiteral("02"));
    QCOMPARE(w<QLineEdit>("edResponseSTA")->text(), QStringLiteral("00"));
    QCOMPARE(w<QLineEdit>("edResponseDATA")->text(), QStringLiteral("00 02 81 05 "));
    QCOMPARE(w<QLineEdit>("edResponseAscii")->text(), QStringLiteral("...."));
    // Over HID the time-outs go back to 800 after the exchange; a serial
    // port keeps the console's value.
    QCOMPARE(f->link().device().ReadTimeout, usb() ? 800u : 200u);

    // An instruction the reader does not know: STA 0x10 is the operator's
    // to read over a serial port; over HID the exchange itself fails.
    w<QLineEdit>("edRequestCMD")->setText(QStringLiteral("22"));
    w<QLineEdit>("edRequestDATA")->clear();
    QTest::keyClicks(w<QLineEdit>("edRequestDATA"), QStringLiteral("00 02 01 05 01"));
    QCOMPARE(w<QLineEdit>("edRequest")->text(), QStringLiteral("02 22 00 02 01 05 01 "));
    click("btnRequestSend");
    QCOMPARE(reader().frames().back(), (tmx::Bytes{0x02, 0x22, 0x00, 0x02, 0x01, 0x05, 0x01}));
    QCOMPARE(msg(), usb() ? QStringLiteral("Command error!") : QStringLiteral("Command ok."));
    if (!usb()) QCOMPARE(w<QLineEdit>("edResponseSTA")->text(), QStringLiteral("10"));

    // Auto read switch: one value under length 4, six-byte reply.
    w<QCheckBox>("chkCheckUID")->setChecked(true);
    click("btnSetAutoOff");
    QCOMPARE(reader().frames().back(), (tmx::Bytes{0x02, 0x92, 0x02, 0x04, 0x43}));
    QCOMPARE(msg(), QStringLiteral("Command ok."));
    QVERIFY(!w<QCheckBox>("chkReadAuto")->isChecked());
    click("btnSetAutoOn");
    QCOMPARE(reader().block()[2], uint8_t(0xC3));
    QVERIFY(w<QCheckBox>("chkReadAuto")->isChecked());
    QCOMPARE(w<QLineEdit>("edRequest")->text(), QStringLiteral("02 92 02 04 C3 "));

    reader().set_fault(tmx_reader::Fault::Silence);
    click("btnSetAutoOff");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    QVERIFY(!w<QCheckBox>("chkReadAuto")->isChecked());
    reader().set_fault(tmx_reader::Fault::None);

    // The INS field emptied: a one-byte frame is refused, whatever comes back.
    w<QLineEdit>("edRequestCMD")->clear();
    w<QLineEdit>("edRequestDATA")->clear();
    QTest::keyClicks(w<QLineEdit>("edRequestDATA"), QStringLiteral("00 02"));
    QCOMPARE(w<QLineEdit>("edRequest")->text(), QStringLiteral("02  00 02 "));
    click("btnRequestSend");
    w<QLineEdit>("edRequestCMD")->clear();
    w<QLineEdit>("edRequestDATA")->clear();
    QTest::keyClick(w<QLineEdit>("edRequestDATA"), Qt::Key_Backspace);
    QCOMPARE(w<QLineEdit>("edRequest")->text(), QStringLiteral("02  "));
    click("btnRequestSend");
    QCOMPARE(msg(), QStringLiteral("Command error!"));
    click("btnGetBaud");  // the link goes on
    QCOMPARE(msg(), QStringLiteral("Command ok."));
}

void TmxFormTest::windowTakesInputDuringAnExchange() {
    auto* f = form_.get();
    reader().set_fault(tmx_reader::Fault::Silence);
    showPage(f->sheet("tsCommand"));
    bar("sbRxTimeout")->setValue(400);
    bool typed_while_busy = false;
    int clicks_seen = 0;
    QTimer::singleShot(100, f, [&] {
        typed_while_busy = f->busy();
        QTest::keyClicks(w<QLineEdit>("edRequestAscii"), QStringLiteral("Z"));
        // A second click meanwhile starts nothing over the first exchange.
        const size_t before = reader().frames().size();
        click("btnRequestSend");
        clicks_seen = static_cast<int>(reader().frames().size() - before);
    });
    click("btnRequestSend");
    QVERIFY(typed_while_busy);
    QCOMPARE(w<QLineEdit>("edRequestAscii")->text(), QStringLiteral("Z"));
    QCOMPARE(clicks_seen, 0);
    QCOMPARE(msg(), QStringLiteral("Command error!"));
}

void TmxFormTest::modelEnablingOfAWiegandReader() {
    if (!usb()) QSKIP("one transport is enough for the model");
    tmx_reader::ReaderOptions o;
    o.variant = "WIE";
    o.firmware = 0x0110;
    start(o);
    auto* f = form_.get();
    QVERIFY(w<QGroupBox>("gbWiegand")->isEnabled());
    QVERIFY(!w<QCheckBox>("chkUsbKeypad")->isEnabled());
    QVERIFY(!bar("sbDelayTime")->isEnabled());
    QVERIFY(bar("sbUIDShift")->isEnabled());
    QVERIFY(!bar("sbUIDShiftBit")->isEnabled());
    QVERIFY(f->pcMain()->isTabVisible(f->pcMain()->indexOf(f->sheet("tsCard"))));
    w<QComboBox>("cmbSetWie")->setCurrentIndex(3);
    click("btnWie");
    QCOMPARE(reader().block()[7], uint8_t(3));

    o.model = "TMX-999X";
    o.firmware = 0x010F;
    start(o);
    QVERIFY(!form_->pcMain()->isEnabled());
    QVERIFY(!form_->pcMain()->isTabVisible(form_->pcMain()->indexOf(form_->sheet("tsCard"))));
    QCOMPARE(msg(), QStringLiteral("Command ok."));
}

// The loader is reached through the bridge only: on a serial connection
// Start is refused before anything is sent.
void TmxFormTest::firmwareUpgradeNeedsTheReaderOnUsb() {
    if (usb()) return;
    showPage(form_->sheet("tsFirmware"));
    tmx_form_test::control<QLineEdit>(*form_, "edFile")->setText(QStringLiteral("any.wfw"));
    const size_t before = reader().frames().size();
    click("btnUpgrade");
    QCOMPARE(msg(), QStringLiteral("the firmware upgrade needs the reader on USB"));
    QCOMPARE(fake_->beeps.back().frequency_hz, 300);
    QCOMPARE(reader().frames().size(), before);
    QVERIFY(form_->isEnabled());
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failed = 0;
    {
        TmxFormTest usb(Transport::Usb);
        failed += QTest::qExec(&usb, argc, argv);
    }
    {
        TmxFormTest serial(Transport::Serial);
        failed += QTest::qExec(&serial, argc, argv);
    }
    return failed;
}

#include "form_test.moc"
