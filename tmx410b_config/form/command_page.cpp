#include "command_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "gui/controls.h"
#include "gui/status_fields.h"
#include "tmx/frame/console_text.h"
#include "tmx/frame/operations.h"

namespace {

using K = gui::ControlKind;

// Group "Request data", in the pixels of the form, relative to the group.
// The captions above the edits end where the edits begin (the form has them
// one pixel over the edits).
const form::Template kRequest = {
    {"lblRequestSTX", K::Label, "STX", 8, 17, 33, 24},
    {"lblRequestCMD", K::Label, "INS", 48, 17, 33, 24},
    {"lblRequestDATA", K::Label, "{ DATA : ex \"00 02 01 05 01\" }", 96, 17, 241, 24},
    {"lblRequestHex", K::Label, "(Hex)", 648, 41, 57, 25},
    {"Label13", K::Label, "(Ascii)", 648, 81, 57, 25},
    {"lblRequest", K::Label, "Request (Hex):", 8, 121, 113, 25, "edRequest"},
    {"Label25", K::Label, "Time-out:", 176, 156, 97, 25},
    {"Label23", K::Label, "ms", 664, 154, 41, 25},
    {"Label24", K::Label, "x 100 ms", 416, 212, 65, 25},
    {"edRequestSTX", K::ReadOnlyEdit, "02", 8, 41, 33, 27},
    {"edRequestCMD", K::Edit, "22", 48, 41, 33, 27},
    {"edRequestDATA", K::Edit, "", 88, 41, 553, 27},
    {"edRequestAscii", K::Edit, "", 88, 81, 553, 27},
    {"edRequest", K::ReadOnlyEdit, "02 22", 128, 121, 577, 27},
    {"pnRxTimeout", K::Custom, "Time-out", 280, 156, 47, 25},
    {"sbRxTimeout", K::Custom, "Time-out", 336, 157, 321, 23},
    {"btnSetAutoOff", K::Button, "Set Auto Read OFF", 8, 182, 169, 33},
    {"btnSetAutoOn", K::Button, "Set Auto Read ON", 8, 216, 169, 33},
    {"btnRequestSend", K::Button, "Request send", 184, 184, 521, 65},
};

// Group "Response data"; every edit in it is read-only.
const form::Template kResponse = {
    {"lblResponse", K::Label, "Response (Hex)", 8, 25, 689, 24},
    {"edResponse", K::ReadOnlyEdit, "", 8, 49, 697, 27},
    {"lblResponseSTX", K::Label, "STX", 8, 81, 33, 24},
    {"lblResponseCMD", K::Label, "INS", 48, 81, 33, 24},
    {"lblResponseSTA", K::Label, "STA", 88, 81, 33, 24},
    {"lblResponseDATA", K::Label, "{ DATA }", 136, 81, 73, 24},
    {"edResponseSTX", K::ReadOnlyEdit, "__", 8, 105, 33, 27},
    {"edResponseCMD", K::ReadOnlyEdit, "__", 48, 105, 33, 27},
    {"edResponseSTA", K::ReadOnlyEdit, "__", 88, 105, 33, 27},
    {"edResponseDATA", K::ReadOnlyEdit, "", 128, 105, 513, 27},
    {"lblResponseHex", K::Label, "(Hex)", 648, 105, 57, 25},
    {"edResponseAscii", K::ReadOnlyEdit, "", 128, 144, 513, 27},
    {"Label12", K::Label, "(Ascii)", 648, 145, 57, 25},
};

// Every edit of the page: Consolas, 16 pixels; the read-only ones silver.
QLineEdit* console_edit(const form::Controls& c, const char* name, const char* accessible) {
    auto* e = c.get<QLineEdit>(name);
    e->setFont(form::console_font());
    if (e->isReadOnly()) {
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));  // silver
        e->setPalette(p);
    }
    if (accessible) gui::name_control(e, QString::fromLatin1(accessible));
    return e;
}

}  // namespace

TCommandPage::TCommandPage(tmx::TmxLink& link, PageHost& host, const ReadModeBoxes& boxes)
    : link_(link), host_(host), boxes_(boxes) {
    setObjectName(QStringLiteral("tsCommandContent"));
    auto* g = form::build_group(this, "gbRequest", "Request data", 0, 0, 713, 257);
    const form::Controls rq = form::build(g, kRequest);
    for (const char* centred : {"lblRequestSTX", "lblRequestCMD"})
        rq.get<QLabel>(centred)->setAlignment(Qt::AlignCenter);
    for (const char* right : {"lblRequest", "Label25"})
        rq.get<QLabel>(right)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The form keeps this unit under the Request send button, where nobody
    // sees it; a screen reader would still read it beside the time-out.
    rq.get<QLabel>("Label24")->hide();
    edRequestSTX_ = console_edit(rq, "edRequestSTX", "Request STX");
    edRequestCMD_ = console_edit(rq, "edRequestCMD", "Request INS");
    edRequestCMD_->setMaxLength(2);
    edRequestDATA_ = console_edit(rq, "edRequestDATA", "Request DATA (Hex)");
    edRequestDATA_->setMaxLength(180);
    edRequestAscii_ = console_edit(rq, "edRequestAscii", "Request DATA (Ascii)");
    edRequestAscii_->setMaxLength(80);
    edRequest_ = console_edit(rq, "edRequest", nullptr);  // named by its label
    sbRxTimeout_ = rq.value_bar("sbRxTimeout", 10, 500, 100);
    sbRxTimeout_.panel->setAutoFillBackground(true);
    sbRxTimeout_.panel->setStyleSheet(QStringLiteral("background-color: silver;"));
    gui::name_control(sbRxTimeout_.bar, QStringLiteral("Time-out"));

    g = form::build_group(this, "gbResponse", "Response data", 0, 272, 729, 185);
    const form::Controls rs = form::build(g, kResponse);
    for (const char* centred :
         {"lblResponse", "lblResponseSTX", "lblResponseCMD", "lblResponseSTA"})
        rs.get<QLabel>(centred)->setAlignment(Qt::AlignCenter);
    edResponse_ = console_edit(rs, "edResponse", "Response (Hex)");
    edResponseSTX_ = console_edit(rs, "edResponseSTX", "Response STX");
    edResponseCMD_ = console_edit(rs, "edResponseCMD", "Response INS");
    edResponseSTA_ = console_edit(rs, "edResponseSTA", "Response STA");
    edResponseDATA_ = console_edit(rs, "edResponseDATA", "Response DATA (Hex)");
    edResponseAscii_ = console_edit(rs, "edResponseAscii", "Response DATA (Ascii)");

    edRequestCMD_->installEventFilter(this);
    edRequestDATA_->installEventFilter(this);
    edRequestAscii_->installEventFilter(this);
    // The bar's own handler shows the position ("%d") in its panel.
    connect(sbRxTimeout_.bar, &QScrollBar::valueChanged, this, [this] { sbRxTimeoutChange(); });
    connect(rq.get<QPushButton>("btnRequestSend"), &QPushButton::clicked, this,
            [this] { host_.run([this] { btnRequestSendClick(); }); });
    connect(rq.get<QPushButton>("btnSetAutoOn"), &QPushButton::clicked, this,
            [this] { host_.run([this] { btnSetAutoOnClick(); }); });
    connect(rq.get<QPushButton>("btnSetAutoOff"), &QPushButton::clicked, this,
            [this] { host_.run([this] { btnSetAutoOffClick(); }); });
}

bool TCommandPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        if (watched == edRequestCMD_ || watched == edRequestDATA_) edRequestDATAKeyUp();
        if (watched == edRequestAscii_) edRequestAsciiKeyUp();
    }
    return QWidget::eventFilter(watched, event);
}

void TCommandPage::edRequestDATAKeyUp() {
    edRequest_->setText(QString::fromStdString(tmx::rebuild_request(
        edRequestSTX_->text().toStdString(), edRequestCMD_->text().toStdString(),
        edRequestDATA_->text().toStdString())));
}

void TCommandPage::edRequestAsciiKeyUp() {
    const QByteArray bytes = edRequestAscii_->text().toLatin1();
    edRequestDATA_->setText(
        QString::fromStdString(tmx::ascii_to_hex(std::string(bytes.constData(), bytes.size()))));
    edRequestDATAKeyUp();
}

void TCommandPage::sbRxTimeoutChange() {
    gui::set_value_text(sbRxTimeout_.panel, QString::asprintf("%d", sbRxTimeout_.bar->value()));
}

void TCommandPage::btnRequestSendClick() {
    const tmx::Bytes request = tmx::parse_hex_pairs(edRequest_->text().toStdString());
    tmx::ops::send_request(link_, request, static_cast<uint32_t>(sbRxTimeout_.bar->value()))
        ? host_.report_ok()
        : host_.report_error();
}

void TCommandPage::set_auto_read(bool on) {
    boxes_.read_auto->setChecked(on);
    host_.pump();
    const uint8_t flags =
        tmx::auto_read_flags(boxes_.read_auto->isChecked(), boxes_.same_card->isChecked(),
                             boxes_.beep->isChecked(), boxes_.led->isChecked());
    const auto back = tmx::ops::set_auto_read(link_, flags);
    if (!back) {
        host_.report_error();
        return;
    }
    boxes_.read_auto->setChecked(*back & 0x80);
    boxes_.same_card->setChecked(*back & 0x40);
    boxes_.beep->setChecked(*back & 0x02);
    boxes_.led->setChecked(*back & 0x01);
    host_.report_ok();
}

void TCommandPage::btnSetAutoOnClick() {
    set_auto_read(true);
}

void TCommandPage::btnSetAutoOffClick() {
    set_auto_read(false);
}

void TCommandPage::show_stx() {
    edRequestSTX_->setText(QString::asprintf("%02X", tmx::kStx));
}

void TCommandPage::show_blank(const tmx::ReplyText& blank) {
    edResponseSTX_->setText(QString::fromStdString(blank.stx));
    edResponseCMD_->setText(QString::fromStdString(blank.ins));
    edResponseSTA_->setText(QString::fromStdString(blank.sta));
    edResponseDATA_->clear();
    edResponse_->clear();
    edResponseAscii_->clear();
}

void TCommandPage::show_request(const tmx::RequestText& r) {
    edRequestSTX_->setText(QString::fromStdString(r.stx));
    edRequestCMD_->setText(QString::fromStdString(r.ins));
    edRequestDATA_->setText(QString::fromStdString(r.data));
    edRequest_->setText(QString::fromStdString(r.full));
}

void TCommandPage::show_reply(const tmx::ReplyText& r) {
    edResponseSTX_->setText(QString::fromStdString(r.stx));
    edResponseCMD_->setText(QString::fromStdString(r.ins));
    edResponseSTA_->setText(QString::fromStdString(r.sta));
    edResponseDATA_->setText(QString::fromStdString(r.data));
    edResponseAscii_->setText(QString::fromStdString(r.ascii));
    edResponse_->setText(QString::fromStdString(r.full));
}
