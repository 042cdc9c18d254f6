#include "setting_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>

#include "gui/controls.h"
#include "tmx/frame/factory_settings.h"
#include "tmx/frame/operations.h"

namespace {

using gui::ControlKind;
using K = gui::ControlKind;

QStringList items_of(const std::vector<std::string>& names) {
    QStringList out;
    for (const auto& n : names) out << QString::fromStdString(n);
    return out;
}

// Selects an index, or nothing when it names no item.
void select(QComboBox* c, int index) {
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
}

QComboBox* filled(QComboBox* c, const std::vector<std::string>& names, int index) {
    c->addItems(items_of(names));
    c->setCurrentIndex(index);
    return c;
}

form::Template usb_mode_group() {
    form::Template t{
        {"chkUsbKeypad", K::CheckBox, "USB keyboard disable", 12, 22, 170, 21},
        {"chkUsbAuto", K::CheckBox, "HID/CDC auto send", 190, 22, 160, 21},
        {"chkComAuto", K::CheckBox, "COM auto send", 12, 46, 170, 21},
        {"chkAddEnter", K::CheckBox, "Add Enter", 190, 46, 160, 21},
    };
    form::add_value_bar(t, "sbDelayTime", "Key delay:", "ms", 0, 72, 84, 150);
    t.push_back({"btnGetUsbMode", K::Button, "Get", 196, 98, 74, 26});
    t.push_back({"btnUsbMode", K::Button, "Set", 276, 98, 74, 26});
    return t;
}

form::Template read_mode_group() {
    form::Template t{
        {"chkReadAuto", K::CheckBox, "Auto", 12, 22, 80, 21},
        {"chkReadSameCard", K::CheckBox, "Same card", 96, 22, 100, 21},
        {"chkCheckUID", K::CheckBox, "Check UID", 200, 22, 110, 21},
        {"chkReadBeep", K::CheckBox, "Beep", 12, 46, 80, 21},
        {"chkReadLED", K::CheckBox, "LED", 96, 46, 80, 21},
    };
    form::add_value_bar(t, "sbScanTime", "Scan Time:", "x 10 ms", 0, 72, 84, 150);
    form::add_value_bar(t, "sbSameCard", "Same Card:", "x 100 ms", 0, 98, 84, 150);
    t.push_back({"btnGetReadMode", K::Button, "Get", 196, 126, 74, 26});
    t.push_back({"btnReadMode", K::Button, "Set", 276, 126, 74, 26});
    return t;
}

form::Template id_format_group() {
    form::Template t;
    form::add_value_bar(t, "sbUIDShiftBit", "Read bit shift:", "", 0, 20, 110, 150);
    form::add_value_bar(t, "sbUIDShift", "Read byte shift:", "", 0, 44, 110, 150);
    form::add_value_bar(t, "sbUIDByte", "Read byte max:", "", 0, 68, 110, 150);
    t.insert(t.end(), {
                          {"chkReadUID", K::CheckBox, "Auto read", 12, 94, 90, 21},
                          {"chkMSBFirst", K::CheckBox, "MSB first", 106, 94, 90, 21},
                          {"chkDecR", K::CheckBox, "DEC reverse", 200, 94, 120, 21},
                          {"", K::Label, "Format:", 12, 122, 52, 21, "chkFormat"},
                          {"chkFormat", K::DropList, "", 66, 120, 124, 24},
                          {"btnGetIdFormat", K::Button, "Get", 196, 132, 74, 26},
                          {"btnIdFormat", K::Button, "Set", 276, 132, 74, 26},
                      });
    return t;
}

}  // namespace

TSettingPage::TSettingPage(tmx::TmxLink& link, PageHost& host) : link_(link), host_(host) {
    setObjectName(QStringLiteral("tsSettingContent"));

    QGroupBox* g = form::build_group(this, "gbUsbMode", "USB mode", 8, 8, 360, 130);
    const form::Controls usb = form::build(g, usb_mode_group());
    chkUsbKeypad_ = usb.get<QCheckBox>("chkUsbKeypad");
    chkUsbAuto_ = usb.get<QCheckBox>("chkUsbAuto");
    chkComAuto_ = usb.get<QCheckBox>("chkComAuto");
    chkAddEnter_ = usb.get<QCheckBox>("chkAddEnter");
    sbDelayTime_ = usb.value_bar("sbDelayTime", 0, 255, 0);

    g = form::build_group(this, "gbReadMode", "Read card mode", 8, 144, 360, 160);
    const form::Controls read = form::build(g, read_mode_group());
    chkReadAuto_ = read.get<QCheckBox>("chkReadAuto");
    chkReadSameCard_ = read.get<QCheckBox>("chkReadSameCard");
    chkCheckUID_ = read.get<QCheckBox>("chkCheckUID");
    chkReadBeep_ = read.get<QCheckBox>("chkReadBeep");
    chkReadLED_ = read.get<QCheckBox>("chkReadLED");
    sbScanTime_ = read.value_bar("sbScanTime", 0, 255, 0);
    sbSameCard_ = read.value_bar("sbSameCard", 0, 255, 0);

    g = form::build_group(this, "gbIdFormat", "Auto read UID", 8, 310, 360, 166);
    const form::Controls id = form::build(g, id_format_group());
    sbUIDShiftBit_ = id.value_bar("sbUIDShiftBit", 0, 16, 0);
    sbUIDShift_ = id.value_bar("sbUIDShift", 0, 16, 0);
    sbUIDByte_ = id.value_bar("sbUIDByte", 0, 16, 0);
    chkReadUID_ = id.get<QCheckBox>("chkReadUID");
    chkMSBFirst_ = id.get<QCheckBox>("chkMSBFirst");
    chkDecR_ = id.get<QCheckBox>("chkDecR");
    chkFormat_ = filled(id.get<QComboBox>("chkFormat"), tmx::id_format_names(), -1);

    g = form::build_group(this, "gbBaudrate", "Set UART Baudrate", 376, 8, 352, 60);
    const form::Controls baud =
        form::build(g, {{"cmbSetBaud", K::DropList, "", 12, 24, 120, 24},
                        {"btnGetBaud", K::Button, "Get", 190, 22, 74, 26},
                        {"btnBaudrate", K::Button, "Set", 270, 22, 74, 26}});
    cmbSetBaud_ = filled(baud.get<QComboBox>("cmbSetBaud"), tmx::uart_speed_names(), -1);

    gbWiegand_ = form::build_group(this, "gbWiegand", "Set Wiegand", 376, 74, 352, 60);
    const form::Controls wie =
        form::build(gbWiegand_, {{"cmbSetWie", K::DropList, "", 12, 24, 120, 24},
                                 {"btnWie", K::Button, "Set", 270, 22, 74, 26}});
    cmbSetWie_ = filled(wie.get<QComboBox>("cmbSetWie"), tmx::wiegand_names(), -1);

    g = form::build_group(this, "gbPower", "Set UHF RFID Power", 376, 140, 352, 84);
    const form::Controls power =
        form::build(g, {{"cmbPower", K::DropList, "", 12, 24, 80, 24},
                        {"", K::Label, "dBm", 98, 24, 40, 24},
                        {"", K::Label, "(0-14 => -2dBm~25dBm)", 12, 54, 220, 21},
                        {"btnGetPower", K::Button, "Get", 190, 22, 74, 26},
                        {"btnSetPower", K::Button, "Set", 270, 22, 74, 26}});
    cmbPower_ =
        filled(power.get<QComboBox>("cmbPower"), tmx::power_names(), tmx::kDefaultPowerIndex);

    g = form::build_group(this, "gbFrequency", "Set Frequency Range", 376, 230, 352, 60);
    const form::Controls band =
        form::build(g, {{"cmbFrequency", K::DropList, "", 12, 24, 150, 24},
                        {"btnGetFrequency", K::Button, "Get", 190, 22, 74, 26},
                        {"btnSetFrequency", K::Button, "Set", 270, 22, 74, 26}});
    cmbFrequency_ = filled(band.get<QComboBox>("cmbFrequency"), tmx::band_names(), -1);

    const form::Controls page =
        form::build(this, {{"btnReboot", K::Button, "Run reboot", 376, 300, 170, 40},
                           {"btnFactory", K::Button, "Set factory default", 556, 300, 172, 40}});

    show_factory(true);  // the start values are the factory settings

    // A group box names the one combo box it holds for a screen reader.
    for (QComboBox* c : {cmbSetBaud_, cmbSetWie_, cmbPower_, cmbFrequency_})
        gui::name_control(c, qobject_cast<QGroupBox*>(c->parentWidget())->title());
    gui::name_control(chkFormat_, QStringLiteral("Format"));

    using Handler = void (TSettingPage::*)();
    const std::pair<QPushButton*, Handler> handlers[] = {
        {usb.get<QPushButton>("btnGetUsbMode"), &TSettingPage::btnGetUsbModeClick},
        {usb.get<QPushButton>("btnUsbMode"), &TSettingPage::btnUsbModeClick},
        {read.get<QPushButton>("btnGetReadMode"), &TSettingPage::btnGetReadModeClick},
        {read.get<QPushButton>("btnReadMode"), &TSettingPage::btnReadModeClick},
        {id.get<QPushButton>("btnGetIdFormat"), &TSettingPage::btnGetIdFormatClick},
        {id.get<QPushButton>("btnIdFormat"), &TSettingPage::btnIdFormatClick},
        {baud.get<QPushButton>("btnGetBaud"), &TSettingPage::btnGetBaudClick},
        {baud.get<QPushButton>("btnBaudrate"), &TSettingPage::btnBaudrateClick},
        {wie.get<QPushButton>("btnWie"), &TSettingPage::btnWieClick},
        {power.get<QPushButton>("btnGetPower"), &TSettingPage::btnGetPowerClick},
        {power.get<QPushButton>("btnSetPower"), &TSettingPage::btnSetPowerClick},
        {band.get<QPushButton>("btnGetFrequency"), &TSettingPage::btnGetFrequencyClick},
        {band.get<QPushButton>("btnSetFrequency"), &TSettingPage::btnSetFrequencyClick},
        {page.get<QPushButton>("btnReboot"), &TSettingPage::btnRebootClick},
        {page.get<QPushButton>("btnFactory"), &TSettingPage::btnFactoryClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this,
                [this, handler = handler] { host_.run([this, handler] { (this->*handler)(); }); });
}

void TSettingPage::apply_model(const tmx::ModelEnabling& e) {
    chkUsbKeypad_->setEnabled(e.key_controls);
    sbDelayTime_.bar->setEnabled(e.key_controls);
    chkAddEnter_->setEnabled(e.key_controls);
    gbWiegand_->setEnabled(e.wiegand);
    sbUIDShift_.bar->setEnabled(e.uid_shift);
    if (e.check_uid) chkCheckUID_->setEnabled(*e.check_uid);
    sbUIDShiftBit_.bar->setEnabled(e.uid_shift_bit);
}

void TSettingPage::report(bool ok) {
    ok ? host_.report_ok() : host_.report_error();
}

tmx::UsbMode TSettingPage::usb_mode() const {
    tmx::UsbMode m;
    m.usb_keypad = chkUsbKeypad_->isChecked();
    m.usb_auto = chkUsbAuto_->isChecked();
    m.com_auto = chkComAuto_->isChecked();
    m.add_enter = chkAddEnter_->isChecked();
    m.key_delay = static_cast<uint8_t>(form::bar_value(sbDelayTime_));
    return m;
}

void TSettingPage::show_usb_mode(const tmx::UsbMode& m) {
    chkUsbKeypad_->setChecked(m.usb_keypad);
    chkUsbAuto_->setChecked(m.usb_auto);
    chkComAuto_->setChecked(m.com_auto);
    chkAddEnter_->setChecked(m.add_enter);
    form::set_bar(sbDelayTime_, m.key_delay);
}

tmx::ReadMode TSettingPage::read_mode() const {
    tmx::ReadMode m;
    m.read_auto = chkReadAuto_->isChecked();
    m.same_card = chkReadSameCard_->isChecked();
    m.check_uid = chkCheckUID_->isChecked();
    m.beep = chkReadBeep_->isChecked();
    m.led = chkReadLED_->isChecked();
    m.scan_time = static_cast<uint8_t>(form::bar_value(sbScanTime_));
    m.same_time = static_cast<uint8_t>(form::bar_value(sbSameCard_));
    return m;
}

void TSettingPage::show_read_mode(const tmx::ReadMode& m) {
    chkReadAuto_->setChecked(m.read_auto);
    chkReadSameCard_->setChecked(m.same_card);
    chkCheckUID_->setChecked(m.check_uid);
    chkReadBeep_->setChecked(m.beep);
    chkReadLED_->setChecked(m.led);
    form::set_bar(sbScanTime_, m.scan_time);
    form::set_bar(sbSameCard_, m.same_time);
}

tmx::IdFormat TSettingPage::id_format() const {
    tmx::IdFormat m;
    m.bit_shift = static_cast<uint8_t>(form::bar_value(sbUIDShiftBit_));
    m.byte_shift = static_cast<uint8_t>(form::bar_value(sbUIDShift_));
    m.auto_read = chkReadUID_->isChecked();
    m.msb_first = chkMSBFirst_->isChecked();
    m.dec_reverse = chkDecR_->isChecked();
    m.format_index = chkFormat_->currentIndex();
    m.byte_max = static_cast<uint8_t>(form::bar_value(sbUIDByte_));
    return m;
}

void TSettingPage::show_id_format(const tmx::IdFormat& m) {
    form::set_bar(sbUIDShiftBit_, m.bit_shift);
    form::set_bar(sbUIDShift_, m.byte_shift);
    chkReadUID_->setChecked(m.auto_read);
    chkMSBFirst_->setChecked(m.msb_first);
    chkDecR_->setChecked(m.dec_reverse);
    select(chkFormat_, m.format_index);
    form::set_bar(sbUIDByte_, m.byte_max);
}

void TSettingPage::btnGetUsbModeClick() {
    auto m = tmx::ops::get_usb_mode(link_);
    if (m) show_usb_mode(*m);
    report(m.has_value());
}

void TSettingPage::btnUsbModeClick() {
    auto m = tmx::ops::set_usb_mode(link_, usb_mode());
    if (m) show_usb_mode(*m);
    report(m.has_value());
}

void TSettingPage::btnGetReadModeClick() {
    auto m = tmx::ops::get_read_mode(link_);
    if (m) show_read_mode(*m);
    report(m.has_value());
}

void TSettingPage::btnReadModeClick() {
    auto m = tmx::ops::set_read_mode(link_, read_mode());
    if (m) show_read_mode(*m);
    report(m.has_value());
}

void TSettingPage::btnGetIdFormatClick() {
    auto m = tmx::ops::get_id_format(link_);
    if (m) show_id_format(*m);
    report(m.has_value());
}

void TSettingPage::btnIdFormatClick() {
    auto m = tmx::ops::set_id_format(link_, id_format());
    if (m) show_id_format(*m);
    report(m.has_value());
}

void TSettingPage::btnBaudrateClick() {
    auto i = tmx::ops::set_uart(link_, cmbSetBaud_->currentIndex());
    if (i) select(cmbSetBaud_, *i);
    report(i.has_value());
}

void TSettingPage::btnGetBaudClick() {
    auto i = tmx::ops::get_uart(link_);
    if (i) select(cmbSetBaud_, *i);
    report(i.has_value());
}

void TSettingPage::btnWieClick() {
    auto i = tmx::ops::set_wiegand(link_, cmbSetWie_->currentIndex());
    if (i) select(cmbSetWie_, *i);
    report(i.has_value());
}

// The set waits for no reply: only the power read back tells whether the
// reader took it, and anything else is a failure, not "Command ok.".
void TSettingPage::btnSetPowerClick() {
    const int wanted = cmbPower_->currentIndex();
    tmx::ops::set_power(link_, wanted);
    const auto now = tmx::ops::get_power_reported(link_);
    if (now) select(cmbPower_, *now);
    report(now && *now == wanted);
}

void TSettingPage::btnGetPowerClick() {
    auto i = tmx::ops::get_power(link_);
    if (i) select(cmbPower_, *i);
    report(i.has_value());
}

void TSettingPage::btnSetFrequencyClick() {
    const int wanted = cmbFrequency_->currentIndex();
    tmx::ops::set_band(link_, wanted);
    const auto now = tmx::ops::get_band_reported(link_);
    if (now) select(cmbFrequency_, *now);
    report(now && *now == wanted);
}

void TSettingPage::btnGetFrequencyClick() {
    auto i = tmx::ops::get_band(link_);
    if (i) select(cmbFrequency_, *i);
    report(i.has_value());
}

void TSettingPage::btnRebootClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tmx::ops::reboot(link_);
    host_.report_ok();
    QApplication::restoreOverrideCursor();
}

void TSettingPage::show_factory(bool whole) {
    const tmx::FactorySettings& f = tmx::kFactorySettings;
    // Set factory default leaves "COM auto send", "DEC reverse", the Wiegand
    // type, the power and the band as they are; the start values are whole.
    tmx::UsbMode usb = f.usb_mode;
    tmx::IdFormat id = f.id_format;
    if (!whole) {
        usb.com_auto = chkComAuto_->isChecked();
        id.dec_reverse = chkDecR_->isChecked();
    }
    show_usb_mode(usb);
    show_read_mode(f.read_mode);
    show_id_format(id);
    select(cmbSetBaud_, f.uart_index);
    if (!whole) return;
    select(cmbSetWie_, f.wiegand_index);
    select(cmbPower_, f.power_index);
    select(cmbFrequency_, f.band_index);
}

void TSettingPage::btnFactoryClick() {
    show_factory(false);
    emit factoryValuesShown();
    const bool ok = tmx::ops::factory_defaults(link_);
    report(ok);
    if (!ok) emit factoryFailed();
}
