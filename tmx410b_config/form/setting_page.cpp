// The Setting page: the reader's USB mode, read card mode, identifier
// format, UART speed, Wiegand type, RF power and band, reboot and factory
// defaults. A Set shows what the reader sent back, so the controls show what
// it really took.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "form_widgets.h"
#include "tfrm_main.h"
#include "tmx/frame/operations.h"

namespace {

QStringList items_of(const std::vector<std::string>& names) {
    QStringList out;
    for (const auto& n : names) out << QString::fromStdString(n);
    return out;
}

// Selects an index, or nothing when it names no item.
void select(QComboBox* c, int index) {
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

}  // namespace

QWidget* TfrmMain::build_setting_page() {
    using namespace form;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSetting"));

    QGroupBox* g = group(page, "gbUsbMode", QStringLiteral("USB mode"), 8, 8, 360, 130);
    chkUsbKeypad = check(g, "chkUsbKeypad", QStringLiteral("USB keyboard disable"), 12, 22, 170);
    chkUsbAuto = check(g, "chkUsbAuto", QStringLiteral("HID/CDC auto send"), 190, 22, 160);
    chkComAuto = check(g, "chkComAuto", QStringLiteral("COM auto send"), 12, 46, 170);
    chkAddEnter = check(g, "chkAddEnter", QStringLiteral("Add Enter"), 190, 46, 160);
    sbDelayTime = value_bar(g, "sbDelayTime", QStringLiteral("Key delay:"), 0, 255, 5,
                            QStringLiteral("ms"), 0, 72, 84, 150);
    auto* get_usb = button(g, "btnGetUsbMode", QStringLiteral("Get"), 196, 98, 74, 26);
    auto* set_usb = button(g, "btnUsbMode", QStringLiteral("Set"), 276, 98, 74, 26);

    g = group(page, "gbReadMode", QStringLiteral("Read card mode"), 8, 144, 360, 160);
    chkReadAuto = check(g, "chkReadAuto", QStringLiteral("Auto"), 12, 22, 80);
    chkReadSameCard = check(g, "chkReadSameCard", QStringLiteral("Same card"), 96, 22, 100);
    chkCheckUID = check(g, "chkCheckUID", QStringLiteral("Check UID"), 200, 22, 110);
    chkReadBeep = check(g, "chkReadBeep", QStringLiteral("Beep"), 12, 46, 80);
    chkReadLED = check(g, "chkReadLED", QStringLiteral("LED"), 96, 46, 80);
    sbScanTime = value_bar(g, "sbScanTime", QStringLiteral("Scan Time:"), 0, 255, 5,
                           QStringLiteral("x 10 ms"), 0, 72, 84, 150);
    sbSameCard = value_bar(g, "sbSameCard", QStringLiteral("Same Card:"), 0, 255, 10,
                           QStringLiteral("x 100 ms"), 0, 98, 84, 150);
    auto* get_read = button(g, "btnGetReadMode", QStringLiteral("Get"), 196, 126, 74, 26);
    auto* set_read = button(g, "btnReadMode", QStringLiteral("Set"), 276, 126, 74, 26);
    chkReadAuto->setChecked(true);
    chkReadSameCard->setChecked(true);
    chkReadBeep->setChecked(true);
    chkReadLED->setChecked(true);

    g = group(page, "gbIdFormat", QStringLiteral("Auto read UID"), 8, 310, 360, 166);
    sbUIDShiftBit = value_bar(g, "sbUIDShiftBit", QStringLiteral("Read bit shift:"), 0, 16, 0,
                              QString(), 0, 20, 110, 150);
    sbUIDShift = value_bar(g, "sbUIDShift", QStringLiteral("Read byte shift:"), 0, 16, 0, QString(),
                           0, 44, 110, 150);
    sbUIDByte = value_bar(g, "sbUIDByte", QStringLiteral("Read byte max:"), 0, 16, 0, QString(), 0,
                          68, 110, 150);
    chkReadUID = check(g, "chkReadUID", QStringLiteral("Auto read"), 12, 94, 90);
    chkMSBFirst = check(g, "chkMSBFirst", QStringLiteral("MSB first"), 106, 94, 90);
    chkDecR = check(g, "chkDecR", QStringLiteral("DEC reverse"), 200, 94, 120);
    chkReadUID->setChecked(true);
    QLabel* format_label = label(g, QStringLiteral("Format:"), 12, 122, 52, 21);
    chkFormat = combo(g, "chkFormat", items_of(tmx::id_format_names()), 1, 66, 120, 124,
                      QStringLiteral("Format"));
    format_label->setBuddy(chkFormat);
    auto* get_id = button(g, "btnGetIdFormat", QStringLiteral("Get"), 196, 132, 74, 26);
    auto* set_id = button(g, "btnIdFormat", QStringLiteral("Set"), 276, 132, 74, 26);

    g = group(page, "gbBaudrate", QStringLiteral("Set UART Baudrate"), 376, 8, 352, 60);
    cmbSetBaud = combo(g, "cmbSetBaud", items_of(tmx::uart_speed_names()), 9, 12, 24, 120,
                       QStringLiteral("Set UART Baudrate"));
    auto* get_baud = button(g, "btnGetBaud", QStringLiteral("Get"), 190, 22, 74, 26);
    auto* set_baud = button(g, "btnBaudrate", QStringLiteral("Set"), 270, 22, 74, 26);

    gbWiegand = group(page, "gbWiegand", QStringLiteral("Set Wiegand"), 376, 74, 352, 60);
    cmbSetWie = combo(gbWiegand, "cmbSetWie", items_of(tmx::wiegand_names()), 0, 12, 24, 120,
                      QStringLiteral("Set Wiegand"));
    auto* set_wie = button(gbWiegand, "btnWie", QStringLiteral("Set"), 270, 22, 74, 26);

    g = group(page, "gbPower", QStringLiteral("Set UHF RFID Power"), 376, 140, 352, 84);
    cmbPower = combo(g, "cmbPower", items_of(tmx::power_names()), tmx::kDefaultPowerIndex, 12, 24,
                     80, QStringLiteral("Set UHF RFID Power"));
    label(g, QStringLiteral("dBm"), 98, 24, 40, 24);
    label(g, QStringLiteral("(0-14 => -2dBm~25dBm)"), 12, 54, 220, 21);
    auto* get_power = button(g, "btnGetPower", QStringLiteral("Get"), 190, 22, 74, 26);
    auto* set_power = button(g, "btnSetPower", QStringLiteral("Set"), 270, 22, 74, 26);

    g = group(page, "gbFrequency", QStringLiteral("Set Frequency Range"), 376, 230, 352, 60);
    cmbFrequency = combo(g, "cmbFrequency", items_of(tmx::band_names()), tmx::kDefaultBandIndex, 12,
                         24, 150, QStringLiteral("Set Frequency Range"));
    auto* get_band = button(g, "btnGetFrequency", QStringLiteral("Get"), 190, 22, 74, 26);
    auto* set_band = button(g, "btnSetFrequency", QStringLiteral("Set"), 270, 22, 74, 26);

    auto* reboot = button(page, "btnReboot", QStringLiteral("Run reboot"), 376, 300, 170, 40);
    auto* factory =
        button(page, "btnFactory", QStringLiteral("Set factory default"), 556, 300, 172, 40);

    auto on = [this](QPushButton* b, void (TfrmMain::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    on(get_usb, &TfrmMain::btnGetUsbModeClick);
    on(set_usb, &TfrmMain::btnUsbModeClick);
    on(get_read, &TfrmMain::btnGetReadModeClick);
    on(set_read, &TfrmMain::btnReadModeClick);
    on(get_id, &TfrmMain::btnGetIdFormatClick);
    on(set_id, &TfrmMain::btnIdFormatClick);
    on(get_baud, &TfrmMain::btnGetBaudClick);
    on(set_baud, &TfrmMain::btnBaudrateClick);
    on(set_wie, &TfrmMain::btnWieClick);
    on(get_power, &TfrmMain::btnGetPowerClick);
    on(set_power, &TfrmMain::btnSetPowerClick);
    on(get_band, &TfrmMain::btnGetFrequencyClick);
    on(set_band, &TfrmMain::btnSetFrequencyClick);
    on(reboot, &TfrmMain::btnRebootClick);
    on(factory, &TfrmMain::btnFactoryClick);
    return page;
}

namespace {

tmx::UsbMode usb_mode_of(const TfrmMain& f) {
    tmx::UsbMode m;
    m.usb_keypad = f.chkUsbKeypad->isChecked();
    m.usb_auto = f.chkUsbAuto->isChecked();
    m.com_auto = f.chkComAuto->isChecked();
    m.add_enter = f.chkAddEnter->isChecked();
    m.key_delay = static_cast<uint8_t>(form::bar_value(f.sbDelayTime));
    return m;
}

void show_usb_mode(TfrmMain& f, const tmx::UsbMode& m) {
    f.chkUsbKeypad->setChecked(m.usb_keypad);
    f.chkUsbAuto->setChecked(m.usb_auto);
    f.chkComAuto->setChecked(m.com_auto);
    f.chkAddEnter->setChecked(m.add_enter);
    form::set_bar(f.sbDelayTime, m.key_delay);
}

tmx::ReadMode read_mode_of(const TfrmMain& f) {
    tmx::ReadMode m;
    m.read_auto = f.chkReadAuto->isChecked();
    m.same_card = f.chkReadSameCard->isChecked();
    m.check_uid = f.chkCheckUID->isChecked();
    m.beep = f.chkReadBeep->isChecked();
    m.led = f.chkReadLED->isChecked();
    m.scan_time = static_cast<uint8_t>(form::bar_value(f.sbScanTime));
    m.same_time = static_cast<uint8_t>(form::bar_value(f.sbSameCard));
    return m;
}

void show_read_mode(TfrmMain& f, const tmx::ReadMode& m) {
    f.chkReadAuto->setChecked(m.read_auto);
    f.chkReadSameCard->setChecked(m.same_card);
    f.chkCheckUID->setChecked(m.check_uid);
    f.chkReadBeep->setChecked(m.beep);
    f.chkReadLED->setChecked(m.led);
    form::set_bar(f.sbScanTime, m.scan_time);
    form::set_bar(f.sbSameCard, m.same_time);
}

tmx::IdFormat id_format_of(const TfrmMain& f) {
    tmx::IdFormat m;
    m.bit_shift = static_cast<uint8_t>(form::bar_value(f.sbUIDShiftBit));
    m.byte_shift = static_cast<uint8_t>(form::bar_value(f.sbUIDShift));
    m.auto_read = f.chkReadUID->isChecked();
    m.msb_first = f.chkMSBFirst->isChecked();
    m.dec_reverse = f.chkDecR->isChecked();
    m.format_index = f.chkFormat->currentIndex();
    m.byte_max = static_cast<uint8_t>(form::bar_value(f.sbUIDByte));
    return m;
}

void show_id_format(TfrmMain& f, const tmx::IdFormat& m) {
    form::set_bar(f.sbUIDShiftBit, m.bit_shift);
    form::set_bar(f.sbUIDShift, m.byte_shift);
    f.chkReadUID->setChecked(m.auto_read);
    f.chkMSBFirst->setChecked(m.msb_first);
    f.chkDecR->setChecked(m.dec_reverse);
    select(f.chkFormat, m.format_index);
    form::set_bar(f.sbUIDByte, m.byte_max);
}

}  // namespace

void TfrmMain::btnGetUsbModeClick() {
    run([this] {
        auto m = tmx::ops::get_usb_mode(*link_);
        if (m) show_usb_mode(*this, *m);
        report(m.has_value());
    });
}

void TfrmMain::btnUsbModeClick() {
    run([this] {
        auto m = tmx::ops::set_usb_mode(*link_, usb_mode_of(*this));
        if (m) show_usb_mode(*this, *m);
        report(m.has_value());
    });
}

void TfrmMain::btnGetReadModeClick() {
    run([this] {
        auto m = tmx::ops::get_read_mode(*link_);
        if (m) show_read_mode(*this, *m);
        report(m.has_value());
    });
}

void TfrmMain::btnReadModeClick() {
    run([this] {
        auto m = tmx::ops::set_read_mode(*link_, read_mode_of(*this));
        if (m) show_read_mode(*this, *m);
        report(m.has_value());
    });
}

void TfrmMain::btnGetIdFormatClick() {
    run([this] {
        auto m = tmx::ops::get_id_format(*link_);
        if (m) show_id_format(*this, *m);
        report(m.has_value());
    });
}

void TfrmMain::btnIdFormatClick() {
    run([this] {
        auto m = tmx::ops::set_id_format(*link_, id_format_of(*this));
        if (m) show_id_format(*this, *m);
        report(m.has_value());
    });
}

void TfrmMain::btnBaudrateClick() {
    run([this] {
        auto i = tmx::ops::set_uart(*link_, cmbSetBaud->currentIndex());
        if (i) select(cmbSetBaud, *i);
        report(i.has_value());
    });
}

void TfrmMain::btnGetBaudClick() {
    run([this] {
        auto i = tmx::ops::get_uart(*link_);
        if (i) select(cmbSetBaud, *i);
        report(i.has_value());
    });
}

void TfrmMain::btnWieClick() {
    run([this] {
        auto i = tmx::ops::set_wiegand(*link_, cmbSetWie->currentIndex());
        if (i) select(cmbSetWie, *i);
        report(i.has_value());
    });
}

void TfrmMain::btnSetPowerClick() {
    run([this] {
        tmx::ops::set_power(*link_, cmbPower->currentIndex());
        report_ok();  // no particular reply is awaited
    });
}

void TfrmMain::btnGetPowerClick() {
    run([this] {
        auto i = tmx::ops::get_power(*link_);
        if (i) select(cmbPower, *i);
        report(i.has_value());
    });
}

void TfrmMain::btnSetFrequencyClick() {
    run([this] {
        tmx::ops::set_band(*link_, cmbFrequency->currentIndex());
        report_ok();
    });
}

void TfrmMain::btnGetFrequencyClick() {
    run([this] {
        auto i = tmx::ops::get_band(*link_);
        if (i) select(cmbFrequency, *i);
        report(i.has_value());
    });
}

void TfrmMain::btnRebootClick() {
    run([this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        tmx::ops::reboot(*link_);
        report_ok();
        QApplication::restoreOverrideCursor();
    });
}

void TfrmMain::btnFactoryClick() {
    run([this] {
        chkUsbKeypad->setChecked(false);
        chkUsbAuto->setChecked(false);
        chkAddEnter->setChecked(false);
        form::set_bar(sbDelayTime, 5);
        chkReadAuto->setChecked(true);
        chkReadSameCard->setChecked(true);
        chkCheckUID->setChecked(false);
        chkReadLED->setChecked(true);
        chkReadBeep->setChecked(true);
        form::set_bar(sbScanTime, 5);
        form::set_bar(sbSameCard, 10);
        chkReadUID->setChecked(true);
        chkMSBFirst->setChecked(false);
        chkFormat->setCurrentIndex(1);
        form::set_bar(sbUIDByte, 0);
        form::set_bar(sbUIDShift, 0);
        form::set_bar(sbUIDShiftBit, 0);
        cmbSetBaud->setCurrentIndex(9);
        chkReadData->setChecked(false);
        chkAsciiMode->setChecked(false);
        chkDataMSBFirst->setChecked(false);
        form::set_bar(sbReadByte, 0);
        form::set_bar(sbStartAddr, 0);
        form::set_bar(sbEndAddr, 3);
        form::set_bar(sbDataShift, 0);
        form::set_bar(sbDataShiftBit, 0);
        const bool ok = tmx::ops::factory_defaults(*link_);
        report(ok);
        // The test page's key memo takes the focus where it is showing.
        if (!ok) {
            if (auto* memo = findChild<QWidget*>(QStringLiteral("moKey"));
                memo && memo->isVisible())
                memo->setFocus();
        }
    });
}
