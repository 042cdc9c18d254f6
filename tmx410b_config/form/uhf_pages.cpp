// The Read page (how the reader reads tag data by itself) and the UHF/EPC
// page (tag memory read and written directly through the UHF module).
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cstdio>

#include "form_widgets.h"
#include "tfrm_main.h"
#include "tmx/frame/operations.h"

namespace {

// Typed letters become capitals where they stand.
void upper_case_input(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int at = e->cursorPosition();
        e->setText(upper);
        e->setCursorPosition(at);
    });
}

}  // namespace

QWidget* TfrmMain::build_read_page() {
    using namespace form;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsRead"));
    QGroupBox* g = group(page, "gbReadData", QStringLiteral("Auto read data"), 8, 8, 720, 300);
    sbDataShiftBit = value_bar(g, "sbDataShiftBit", QStringLiteral("Read bit shift:"), 0, 16, 0,
                               QString(), 0, 24, 110, 180);
    sbDataShift = value_bar(g, "sbDataShift", QStringLiteral("Read byte shift:"), 0, 16, 0,
                            QString(), 0, 50, 110, 180);
    chkReadData = check(g, "chkReadData", QStringLiteral("Auto read"), 12, 80, 100);
    chkAsciiMode = check(g, "chkAsciiMode", QStringLiteral("ASCII"), 120, 80, 80);
    chkDataMSBFirst = check(g, "chkDataMSBFirst", QStringLiteral("MSB first"), 210, 80, 100);
    sbReadByte = value_bar(g, "sbReadByte", QStringLiteral("Read byte max:"), 0, 48, 0, QString(),
                           0, 108, 110, 180);
    sbStartAddr = value_bar(g, "sbStartAddr", QStringLiteral("Start address:"), 0, 255, 0,
                            QString(), 0, 140, 110, 180);
    sbEndAddr = value_bar(g, "sbEndAddr", QStringLiteral("End address:"), 0, 255, 3, QString(), 0,
                          166, 110, 180);
    label(g, QStringLiteral("An address equal to two bytes"), 12, 196, 300, 21);
    QGroupBox* banks = group(g, "gbDataBank", QStringLiteral("Bank"), 420, 24, 150, 110);
    rbEPC = radio(banks, "rbEPC", QStringLiteral("EPC"), 12, 22, 70);
    rbTID = radio(banks, "rbTID", QStringLiteral("TID"), 12, 50, 70);
    rbUSER = radio(banks, "rbUSER", QStringLiteral("USER"), 12, 78, 70);
    rbEPC->setChecked(true);
    auto* set = button(g, "btnSetReadUHF", QStringLiteral("Set"), 420, 250, 120, 32);
    auto* get = button(g, "btnGetReadUHF", QStringLiteral("Get"), 550, 250, 120, 32);

    connect(set, &QPushButton::clicked, this, [this] { btnSetReadUHFClick(); });
    connect(get, &QPushButton::clicked, this, [this] { btnGetReadUHFClick(); });
    connect(chkReadData, &QCheckBox::clicked, this, [this] { chkReadDataClick(); });
    connect(sbStartAddr.bar, &QScrollBar::valueChanged, this, [this] { sbStartAddrChange(); });
    connect(sbEndAddr.bar, &QScrollBar::valueChanged, this, [this] { sbEndAddrChange(); });
    return page;
}

QWidget* TfrmMain::build_uhf_page() {
    using namespace form;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsUHF"));
    QGroupBox* g = group(page, "gbEpc", QStringLiteral("Read/Write EPC"), 8, 8, 720, 250);
    rbBankEpc = radio(g, "rbBankEpc", QStringLiteral("EPC"), 12, 24, 70);
    rbBankTID = radio(g, "rbBankTID", QStringLiteral("TID"), 90, 24, 70);
    rbBankUser = radio(g, "rbBankUser", QStringLiteral("USER"), 170, 24, 80);
    rbBankEpc->setChecked(true);
    sbEpcAddr = value_bar(g, "sbEpcAddr", QStringLiteral("Address:"), 0, tmx::kMaxTagAddress, 0,
                          QStringLiteral("word"), 0, 52, 80, 200);
    sbEpcLen = value_bar(g, "sbEpcLen", QStringLiteral("Length:"), 1, tmx::kMaxTagWords, 4,
                         QStringLiteral("words"), 0, 78, 80, 200);
    chkCommand1 = check(g, "chkCommand1", QStringLiteral("Read command"), 420, 52, 120);
    lblReadEpcCmd = label(g, QStringLiteral("R1,0,4"), 548, 52, 160, 21);
    lblReadEpcCmd->setObjectName(QStringLiteral("lblReadEpcCmd"));
    chkCommand2 = check(g, "chkCommand2", QStringLiteral("Write command"), 420, 78, 120);
    lblWriteEpcCmd = label(g, QStringLiteral("W1,0,4,..."), 548, 78, 160, 21);
    lblWriteEpcCmd->setObjectName(QStringLiteral("lblWriteEpcCmd"));
    lblReadEpcCmd->hide();
    lblWriteEpcCmd->hide();
    edReadEPC = edit(g, "edReadEPC", QString(), 12, 112, 560, 27, QStringLiteral("Tag data read"));
    edReadEPC->setReadOnly(true);
    auto* read = button(g, "btnReadEPC", QStringLiteral("&Read Tag"), 580, 110, 128, 30);
    edWriteEPC = edit(g, "edWriteEPC", QString(16, QLatin1Char('0')), 12, 150, 560, 27,
                      QStringLiteral("Tag data to write"));
    edWriteEPC->setMaxLength(16);
    upper_case_input(edWriteEPC);
    auto* write = button(g, "btnWriteEPC", QStringLiteral("&Write Tag"), 580, 148, 128, 30);

    g = group(page, "gbETag", QStringLiteral("Read/Write eTag"), 8, 266, 720, 120);
    edReadETAG = edit(g, "edReadETAG", QString(), 12, 26, 300, 27, QStringLiteral("eTag read"));
    edReadETAG->setReadOnly(true);
    auto* read_etag = button(g, "btnReadETAG", QStringLiteral("&Read eTag"), 320, 24, 128, 30);
    edWriteETAG = edit(g, "edWriteETAG", QString::fromLatin1(tmx::kETagBlank), 12, 66, 300, 27,
                       QStringLiteral("eTag to write"));
    edWriteETAG->setMaxLength(16);
    upper_case_input(edWriteETAG);
    auto* write_etag = button(g, "btnWriteETAG", QStringLiteral("&Write eTag"), 320, 64, 128, 30);
    auto* plus = button(g, "Button1", QStringLiteral("+1"), 456, 64, 60, 30);
    plus->setAccessibleName(QStringLiteral("Plus one"));

    for (QRadioButton* r : {rbBankEpc, rbBankTID, rbBankUser})
        connect(r, &QRadioButton::released, this, [this] { epcCommandChange(false); });
    connect(sbEpcAddr.bar, &QScrollBar::valueChanged, this, [this] { epcCommandChange(false); });
    connect(sbEpcLen.bar, &QScrollBar::valueChanged, this, [this] { epcCommandChange(true); });
    connect(chkCommand1, &QCheckBox::clicked, this,
            [this] { lblReadEpcCmd->setVisible(chkCommand1->isChecked()); });
    connect(chkCommand2, &QCheckBox::clicked, this,
            [this] { lblWriteEpcCmd->setVisible(chkCommand2->isChecked()); });
    connect(read, &QPushButton::clicked, this, [this] { btnReadEPCClick(); });
    connect(write, &QPushButton::clicked, this, [this] { btnWriteEPCClick(); });
    connect(read_etag, &QPushButton::clicked, this, [this] { btnReadETAGClick(); });
    connect(write_etag, &QPushButton::clicked, this, [this] { btnWriteETAGClick(); });
    connect(plus, &QPushButton::clicked, this, [this] { Button1Click(); });
    return page;
}

// Read page ------------------------------------------------------------------

namespace {

void show_read_page(TfrmMain& f, const tmx::ops::ReadPageValues& v) {
    if (v.shift) {
        form::set_bar(f.sbDataShiftBit, v.shift->bit_shift);
        form::set_bar(f.sbDataShift, v.shift->byte_shift);
    }
    if (v.read) {
        f.chkReadData->setChecked(v.read->auto_read);
        f.chkAsciiMode->setChecked(v.read->ascii);
        form::set_bar(f.sbReadByte, v.read->byte_max);
        f.chkDataMSBFirst->setChecked(v.read->msb_first);
    }
    if (v.range) {
        f.rbEPC->setChecked(true);
        if (v.range->bank == 2) f.rbTID->setChecked(true);
        if (v.range->bank == 3) f.rbUSER->setChecked(true);
        form::set_bar(f.sbStartAddr, v.range->start);
        form::set_bar(f.sbEndAddr, v.range->end);
    }
}

}  // namespace

void TfrmMain::btnSetReadUHFClick() {
    run([this] {
        tmx::ops::ReadPageSettings s;
        s.shift.bit_shift = static_cast<uint8_t>(form::bar_value(sbDataShiftBit));
        s.shift.byte_shift = static_cast<uint8_t>(form::bar_value(sbDataShift));
        s.read.auto_read = chkReadData->isChecked();
        s.read.ascii = chkAsciiMode->isChecked();
        s.read.byte_max = static_cast<uint8_t>(form::bar_value(sbReadByte));
        s.read.msb_first = chkDataMSBFirst->isChecked();
        s.range.start = static_cast<uint8_t>(form::bar_value(sbStartAddr));
        s.range.end = static_cast<uint8_t>(form::bar_value(sbEndAddr));
        s.range.bank = rbTID->isChecked() ? 2 : rbUSER->isChecked() ? 3 : 1;
        const auto v = tmx::ops::set_read_page(*link_, s);
        show_read_page(*this, v);
        report(v.ok);
    });
}

void TfrmMain::btnGetReadUHFClick() {
    run([this] {
        const auto v = tmx::ops::get_read_page(*link_);
        show_read_page(*this, v);
        report(v.ok);
    });
}

void TfrmMain::chkReadDataClick() {
    if (chkReadData->isChecked() && form::bar_value(sbReadByte) == 0) form::set_bar(sbReadByte, 4);
}

void TfrmMain::sbStartAddrChange() {
    if (coupling_) return;
    coupling_ = true;
    const auto p =
        tmx::couple_on_start_change(form::bar_value(sbStartAddr), form::bar_value(sbEndAddr));
    form::set_bar(sbEndAddr, p.end);
    coupling_ = false;
}

void TfrmMain::sbEndAddrChange() {
    if (coupling_) return;
    coupling_ = true;
    const auto p =
        tmx::couple_on_end_change(form::bar_value(sbStartAddr), form::bar_value(sbEndAddr));
    form::set_bar(sbStartAddr, p.start);
    coupling_ = false;
}

// UHF/EPC page ---------------------------------------------------------------

int TfrmMain::uhf_bank() const {
    return rbBankTID->isChecked() ? 2 : rbBankUser->isChecked() ? 3 : 1;
}

void TfrmMain::epcCommandChange(bool length_changed) {
    const int length = form::bar_value(sbEpcLen);
    epc_tail_ = tmx::epc_command_tail(uhf_bank(), form::bar_value(sbEpcAddr), length);
    lblReadEpcCmd->setText(QString::fromStdString(tmx::uhf_read_text(epc_tail_)));
    lblWriteEpcCmd->setText(QString::fromStdString("W" + epc_tail_ + ",..."));
    if (length_changed) {
        edWriteEPC->clear();
        edWriteEPC->setMaxLength(4 * length);
        edWriteEPC->setText(QString(4 * length, QLatin1Char('0')));
    }
}

namespace {
// The tail's three numbers back (the tail is the form's own text).
void tail_numbers(const std::string& tail, int& bank, int& address, int& length) {
    std::sscanf(tail.c_str(), "%d,%d,%d", &bank, &address, &length);
}
}  // namespace

void TfrmMain::btnReadEPCClick() {
    run([this] {
        edReadEPC->clear();
        int bank = 1, address = 0, length = 4;
        tail_numbers(epc_tail_, bank, address, length);
        auto got = tmx::ops::uhf_read(*link_, bank, address, length);
        if (got) edReadEPC->setText(QString::fromStdString(*got));
        report(got.has_value());
    });
}

void TfrmMain::btnWriteEPCClick() {
    run([this] {
        int bank = 1, address = 0, length = 4;
        tail_numbers(epc_tail_, bank, address, length);
        report(
            tmx::ops::uhf_write(*link_, bank, address, length, edWriteEPC->text().toStdString()));
    });
}

void TfrmMain::btnReadETAGClick() {
    run([this] {
        edReadETAG->clear();
        auto got = tmx::ops::etag_read(*link_);
        if (got) {
            edReadETAG->setText(QString::fromStdString(*got));
            if (edWriteETAG->text() == QLatin1String(tmx::kETagBlank))
                edWriteETAG->setText(QString::fromStdString(*got));
        }
        report(got.has_value());
    });
}

void TfrmMain::btnWriteETAGClick() {
    run([this] { report(tmx::ops::etag_write(*link_, edWriteETAG->text().toStdString())); });
}

void TfrmMain::Button1Click() {
    const std::string field = (edWriteETAG->text().toStdString() + tmx::kETagBlank).substr(0, 16);
    if (auto next = tmx::etag_increment(field)) edWriteETAG->setText(QString::fromStdString(*next));
}
