#include "read_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "tmx/frame/factory_settings.h"
#include "tmx/frame/uhf_text.h"

namespace {

using K = gui::ControlKind;

form::Template read_data_group() {
    form::Template t;
    form::add_value_bar(t, "sbDataShiftBit", "Read bit shift:", "", 0, 24, 110, 180);
    form::add_value_bar(t, "sbDataShift", "Read byte shift:", "", 0, 50, 110, 180);
    t.insert(t.end(), {{"chkReadData", K::CheckBox, "Auto read", 12, 80, 100, 21},
                       {"chkAsciiMode", K::CheckBox, "ASCII", 120, 80, 80, 21},
                       {"chkDataMSBFirst", K::CheckBox, "MSB first", 210, 80, 100, 21}});
    form::add_value_bar(t, "sbReadByte", "Read byte max:", "", 0, 108, 110, 180);
    form::add_value_bar(t, "sbStartAddr", "Start address:", "", 0, 140, 110, 180);
    form::add_value_bar(t, "sbEndAddr", "End address:", "", 0, 166, 110, 180);
    t.push_back({"", K::Label, "An address equal to two bytes", 12, 196, 300, 21});
    return t;
}

}  // namespace

TReadPage::TReadPage(tmx::TmxLink& link, PageHost& host) : link_(link), host_(host) {
    setObjectName(QStringLiteral("tsReadContent"));
    auto* g = form::build_group(this, "gbReadData", "Auto read data", 8, 8, 720, 300);
    const form::Controls c = form::build(g, read_data_group());
    chkReadData_ = c.get<QCheckBox>("chkReadData");
    chkAsciiMode_ = c.get<QCheckBox>("chkAsciiMode");
    chkDataMSBFirst_ = c.get<QCheckBox>("chkDataMSBFirst");
    const tmx::FactorySettings& f = tmx::kFactorySettings;  // the start values
    sbDataShiftBit_ = c.value_bar("sbDataShiftBit", 0, 16, f.data_shift.bit_shift);
    sbDataShift_ = c.value_bar("sbDataShift", 0, 16, f.data_shift.byte_shift);
    chkReadData_->setChecked(f.tag_read.auto_read);
    chkAsciiMode_->setChecked(f.tag_read.ascii);
    chkDataMSBFirst_->setChecked(f.tag_read.msb_first);
    sbReadByte_ = c.value_bar("sbReadByte", 0, 48, f.tag_read.byte_max);
    sbStartAddr_ = c.value_bar("sbStartAddr", 0, 255, f.tag_range.start);
    sbEndAddr_ = c.value_bar("sbEndAddr", 0, 255, f.tag_range.end);
    auto* banks = form::build_group(g, "gbDataBank", "Bank", 420, 24, 150, 110);
    const form::Controls b =
        form::build(banks, {{"rbEPC", K::RadioButton, "EPC", 12, 22, 70, 21},
                            {"rbTID", K::RadioButton, "TID", 12, 50, 70, 21},
                            {"rbUSER", K::RadioButton, "USER", 12, 78, 70, 21}});
    rbEPC_ = b.get<QRadioButton>("rbEPC");
    rbTID_ = b.get<QRadioButton>("rbTID");
    rbUSER_ = b.get<QRadioButton>("rbUSER");
    (f.tag_range.bank == 2 ? rbTID_ : f.tag_range.bank == 3 ? rbUSER_ : rbEPC_)->setChecked(true);
    const form::Controls buttons =
        form::build(g, {{"btnSetReadUHF", K::Button, "Set", 420, 250, 120, 32},
                        {"btnGetReadUHF", K::Button, "Get", 550, 250, 120, 32}});

    connect(buttons.get<QPushButton>("btnSetReadUHF"), &QPushButton::clicked, this,
            [this] { host_.run([this] { btnSetReadUHFClick(); }); });
    connect(buttons.get<QPushButton>("btnGetReadUHF"), &QPushButton::clicked, this,
            [this] { host_.run([this] { btnGetReadUHFClick(); }); });
    connect(chkReadData_, &QCheckBox::clicked, this, [this] { chkReadDataClick(); });
    connect(sbStartAddr_.bar, &QScrollBar::valueChanged, this, [this] { sbStartAddrChange(); });
    connect(sbEndAddr_.bar, &QScrollBar::valueChanged, this, [this] { sbEndAddrChange(); });
}

void TReadPage::show_values(const tmx::ops::ReadPageValues& v) {
    if (v.shift) {
        form::set_bar(sbDataShiftBit_, v.shift->bit_shift);
        form::set_bar(sbDataShift_, v.shift->byte_shift);
    }
    if (v.read) {
        chkReadData_->setChecked(v.read->auto_read);
        chkAsciiMode_->setChecked(v.read->ascii);
        form::set_bar(sbReadByte_, v.read->byte_max);
        chkDataMSBFirst_->setChecked(v.read->msb_first);
    }
    if (v.range) {
        rbEPC_->setChecked(true);
        if (v.range->bank == 2) rbTID_->setChecked(true);
        if (v.range->bank == 3) rbUSER_->setChecked(true);
        form::set_bar(sbStartAddr_, v.range->start);
        form::set_bar(sbEndAddr_, v.range->end);
    }
}

void TReadPage::btnSetReadUHFClick() {
    tmx::ops::ReadPageSettings s;
    s.shift.bit_shift = static_cast<uint8_t>(form::bar_value(sbDataShiftBit_));
    s.shift.byte_shift = static_cast<uint8_t>(form::bar_value(sbDataShift_));
    s.read.auto_read = chkReadData_->isChecked();
    s.read.ascii = chkAsciiMode_->isChecked();
    s.read.byte_max = static_cast<uint8_t>(form::bar_value(sbReadByte_));
    s.read.msb_first = chkDataMSBFirst_->isChecked();
    s.range.start = static_cast<uint8_t>(form::bar_value(sbStartAddr_));
    s.range.end = static_cast<uint8_t>(form::bar_value(sbEndAddr_));
    s.range.bank = rbTID_->isChecked() ? 2 : rbUSER_->isChecked() ? 3 : 1;
    const auto v = tmx::ops::set_read_page(link_, s);
    show_values(v);
    v.ok ? host_.report_ok() : host_.report_error();
}

void TReadPage::btnGetReadUHFClick() {
    const auto v = tmx::ops::get_read_page(link_);
    show_values(v);
    v.ok ? host_.report_ok() : host_.report_error();
}

void TReadPage::chkReadDataClick() {
    if (chkReadData_->isChecked() && form::bar_value(sbReadByte_) == 0)
        form::set_bar(sbReadByte_, 4);
}

void TReadPage::sbStartAddrChange() {
    if (coupling_) return;
    coupling_ = true;
    const auto p =
        tmx::couple_on_start_change(form::bar_value(sbStartAddr_), form::bar_value(sbEndAddr_));
    form::set_bar(sbEndAddr_, p.end);
    coupling_ = false;
}

void TReadPage::sbEndAddrChange() {
    if (coupling_) return;
    coupling_ = true;
    const auto p =
        tmx::couple_on_end_change(form::bar_value(sbStartAddr_), form::bar_value(sbEndAddr_));
    form::set_bar(sbStartAddr_, p.start);
    coupling_ = false;
}

void TReadPage::show_factory_values() {
    const tmx::FactorySettings& f = tmx::kFactorySettings;
    form::set_bar(sbDataShiftBit_, f.data_shift.bit_shift);
    form::set_bar(sbDataShift_, f.data_shift.byte_shift);
    chkReadData_->setChecked(f.tag_read.auto_read);
    chkAsciiMode_->setChecked(f.tag_read.ascii);
    form::set_bar(sbReadByte_, f.tag_read.byte_max);
    chkDataMSBFirst_->setChecked(f.tag_read.msb_first);
    // The bank stays as it is.
    form::set_bar(sbStartAddr_, f.tag_range.start);
    form::set_bar(sbEndAddr_, f.tag_range.end);
}
