#include "uhf_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <cstdio>

#include "gui/controls.h"
#include "tmx/frame/operations.h"
#include "tmx/frame/uhf_text.h"

namespace {

using K = gui::ControlKind;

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

form::Template epc_group() {
    form::Template t{{"rbBankEpc", K::RadioButton, "EPC", 12, 24, 70, 21},
                     {"rbBankTID", K::RadioButton, "TID", 90, 24, 70, 21},
                     {"rbBankUser", K::RadioButton, "USER", 170, 24, 80, 21}};
    form::add_value_bar(t, "sbEpcAddr", "Address:", "word", 0, 52, 80, 200);
    form::add_value_bar(t, "sbEpcLen", "Length:", "words", 0, 78, 80, 200);
    t.insert(t.end(), {{"chkCommand1", K::CheckBox, "Read command", 420, 52, 120, 21},
                       {"lblReadEpcCmd", K::Label, "R1,0,4", 548, 52, 160, 21},
                       {"chkCommand2", K::CheckBox, "Write command", 420, 78, 120, 21},
                       {"lblWriteEpcCmd", K::Label, "W1,0,4,...", 548, 78, 160, 21},
                       {"edReadEPC", K::ReadOnlyEdit, "", 12, 112, 560, 27},
                       {"btnReadEPC", K::Button, "&Read Tag", 580, 110, 128, 30},
                       {"edWriteEPC", K::Edit, "0000000000000000", 12, 150, 560, 27},
                       {"btnWriteEPC", K::Button, "&Write Tag", 580, 148, 128, 30}});
    return t;
}

form::Template etag_group() {
    return {{"edReadETAG", K::ReadOnlyEdit, "", 12, 26, 300, 27},
            {"btnReadETAG", K::Button, "&Read eTag", 320, 24, 128, 30},
            {"edWriteETAG", K::Edit, tmx::kETagBlank, 12, 66, 300, 27},
            {"btnWriteETAG", K::Button, "&Write eTag", 320, 64, 128, 30},
            {"Button1", K::Button, "+1", 456, 64, 60, 30}};
}

// The tail's three numbers back (the tail is the page's own text).
void tail_numbers(const std::string& tail, int& bank, int& address, int& length) {
    std::sscanf(tail.c_str(), "%d,%d,%d", &bank, &address, &length);
}

}  // namespace

TUhfPage::TUhfPage(tmx::TmxLink& link, PageHost& host) : link_(link), host_(host) {
    setObjectName(QStringLiteral("tsUHFContent"));
    auto* g = form::build_group(this, "gbEpc", "Read/Write EPC", 8, 8, 720, 250);
    const form::Controls c = form::build(g, epc_group());
    rbBankEpc_ = c.get<QRadioButton>("rbBankEpc");
    rbBankTID_ = c.get<QRadioButton>("rbBankTID");
    rbBankUser_ = c.get<QRadioButton>("rbBankUser");
    rbBankEpc_->setChecked(true);
    sbEpcAddr_ = c.value_bar("sbEpcAddr", 0, tmx::kMaxTagAddress, 0);
    sbEpcLen_ = c.value_bar("sbEpcLen", 1, tmx::kMaxTagWords, 4);
    chkCommand1_ = c.get<QCheckBox>("chkCommand1");
    chkCommand2_ = c.get<QCheckBox>("chkCommand2");
    lblReadEpcCmd_ = c.get<QLabel>("lblReadEpcCmd");
    lblWriteEpcCmd_ = c.get<QLabel>("lblWriteEpcCmd");
    lblReadEpcCmd_->hide();
    lblWriteEpcCmd_->hide();
    edReadEPC_ = c.get<QLineEdit>("edReadEPC");
    gui::name_control(edReadEPC_, QStringLiteral("Tag data read"));
    edWriteEPC_ = c.get<QLineEdit>("edWriteEPC");
    gui::name_control(edWriteEPC_, QStringLiteral("Tag data to write"));
    edWriteEPC_->setMaxLength(16);
    upper_case_input(edWriteEPC_);

    g = form::build_group(this, "gbETag", "Read/Write eTag", 8, 266, 720, 120);
    const form::Controls e = form::build(g, etag_group());
    edReadETAG_ = e.get<QLineEdit>("edReadETAG");
    gui::name_control(edReadETAG_, QStringLiteral("eTag read"));
    edWriteETAG_ = e.get<QLineEdit>("edWriteETAG");
    gui::name_control(edWriteETAG_, QStringLiteral("eTag to write"));
    edWriteETAG_->setMaxLength(16);
    upper_case_input(edWriteETAG_);
    auto* plus = e.get<QPushButton>("Button1");
    gui::name_control(plus, QStringLiteral("Plus one"));

    for (QRadioButton* r : {rbBankEpc_, rbBankTID_, rbBankUser_})
        connect(r, &QRadioButton::released, this, [this] { epcCommandChange(false); });
    connect(sbEpcAddr_.bar, &QScrollBar::valueChanged, this, [this] { epcCommandChange(false); });
    connect(sbEpcLen_.bar, &QScrollBar::valueChanged, this, [this] { epcCommandChange(true); });
    connect(chkCommand1_, &QCheckBox::clicked, this,
            [this] { lblReadEpcCmd_->setVisible(chkCommand1_->isChecked()); });
    connect(chkCommand2_, &QCheckBox::clicked, this,
            [this] { lblWriteEpcCmd_->setVisible(chkCommand2_->isChecked()); });
    using Handler = void (TUhfPage::*)();
    const std::pair<QPushButton*, Handler> handlers[] = {
        {c.get<QPushButton>("btnReadEPC"), &TUhfPage::btnReadEPCClick},
        {c.get<QPushButton>("btnWriteEPC"), &TUhfPage::btnWriteEPCClick},
        {e.get<QPushButton>("btnReadETAG"), &TUhfPage::btnReadETAGClick},
        {e.get<QPushButton>("btnWriteETAG"), &TUhfPage::btnWriteETAGClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this,
                [this, handler = handler] { host_.run([this, handler] { (this->*handler)(); }); });
    connect(plus, &QPushButton::clicked, this, [this] { Button1Click(); });
}

int TUhfPage::bank() const {
    return rbBankTID_->isChecked() ? 2 : rbBankUser_->isChecked() ? 3 : 1;
}

void TUhfPage::epcCommandChange(bool length_changed) {
    const int length = form::bar_value(sbEpcLen_);
    epc_tail_ = tmx::epc_command_tail(bank(), form::bar_value(sbEpcAddr_), length);
    lblReadEpcCmd_->setText(QString::fromStdString(tmx::uhf_read_text(epc_tail_)));
    lblWriteEpcCmd_->setText(QString::fromStdString("W" + epc_tail_ + ",..."));
    if (length_changed) {
        edWriteEPC_->clear();
        edWriteEPC_->setMaxLength(4 * length);
        edWriteEPC_->setText(QString(4 * length, QLatin1Char('0')));
    }
}

void TUhfPage::btnReadEPCClick() {
    edReadEPC_->clear();
    int bank = 1, address = 0, length = 4;
    tail_numbers(epc_tail_, bank, address, length);
    auto got = tmx::ops::uhf_read(link_, bank, address, length);
    if (got) edReadEPC_->setText(QString::fromStdString(*got));
    got ? host_.report_ok() : host_.report_error();
}

void TUhfPage::btnWriteEPCClick() {
    int bank = 1, address = 0, length = 4;
    tail_numbers(epc_tail_, bank, address, length);
    tmx::ops::uhf_write(link_, bank, address, length, edWriteEPC_->text().toStdString())
        ? host_.report_ok()
        : host_.report_error();
}

void TUhfPage::btnReadETAGClick() {
    edReadETAG_->clear();
    auto got = tmx::ops::etag_read(link_);
    if (got) {
        edReadETAG_->setText(QString::fromStdString(*got));
        if (edWriteETAG_->text() == QLatin1String(tmx::kETagBlank))
            edWriteETAG_->setText(QString::fromStdString(*got));
    }
    got ? host_.report_ok() : host_.report_error();
}

void TUhfPage::btnWriteETAGClick() {
    tmx::ops::etag_write(link_, edWriteETAG_->text().toStdString()) ? host_.report_ok()
                                                                    : host_.report_error();
}

void TUhfPage::Button1Click() {
    const std::string field = (edWriteETAG_->text().toStdString() + tmx::kETagBlank).substr(0, 16);
    if (auto next = tmx::etag_increment(field))
        edWriteETAG_->setText(QString::fromStdString(*next));
}
