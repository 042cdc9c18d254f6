// The Command page: any frame typed in hex or ASCII, sent with a chosen
// reply time-out, and the reply of every exchange of every page taken apart.
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "form_widgets.h"
#include "gui/controls.h"
#include "tfrm_main.h"
#include "tmx/frame/console_text.h"
#include "tmx/frame/operations.h"

namespace {

QLineEdit* console_edit(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        const QString& accessible, bool read_only) {
    QLineEdit* e = form::edit(parent, name, text, x, y, w, 27, accessible);
    e->setFont(form::console_font());
    if (read_only) {
        e->setReadOnly(true);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));  // silver
        e->setPalette(p);
    }
    return e;
}

}  // namespace

QWidget* TfrmMain::build_command_page() {
    using namespace form;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCommand"));

    QGroupBox* g = group(page, "gbRequest", QStringLiteral("Request data"), 0, 0, 713, 257);
    const auto centred = Qt::AlignCenter;
    label(g, QStringLiteral("STX"), 8, 17, 33, 25, centred);
    label(g, QStringLiteral("INS"), 48, 17, 33, 25, centred);
    label(g, QStringLiteral("{ DATA : ex \"00 02 01 05 01\" }"), 96, 17, 241, 25);
    label(g, QStringLiteral("(Hex)"), 648, 41, 57, 25);
    label(g, QStringLiteral("(Ascii)"), 648, 81, 57, 25);
    QLabel* request_label = label(g, QStringLiteral("Request (Hex):"), 8, 121, 113, 25,
                                  Qt::AlignRight | Qt::AlignVCenter);
    label(g, QStringLiteral("Time-out:"), 176, 156, 97, 25, Qt::AlignRight | Qt::AlignVCenter);
    label(g, QStringLiteral("ms"), 664, 154, 41, 25);
    label(g, QStringLiteral("x 100 ms"), 416, 212, 65, 25);
    edRequestSTX = console_edit(g, "edRequestSTX", QStringLiteral("02"), 8, 41, 33,
                                QStringLiteral("Request STX"), true);
    edRequestCMD = console_edit(g, "edRequestCMD", QStringLiteral("22"), 48, 41, 33,
                                QStringLiteral("Request INS"), false);
    edRequestCMD->setMaxLength(2);
    edRequestDATA = console_edit(g, "edRequestDATA", QString(), 88, 41, 553,
                                 QStringLiteral("Request DATA (Hex)"), false);
    edRequestDATA->setMaxLength(180);
    edRequestAscii = console_edit(g, "edRequestAscii", QString(), 88, 81, 553,
                                  QStringLiteral("Request DATA (Ascii)"), false);
    edRequestAscii->setMaxLength(80);
    edRequest =
        console_edit(g, "edRequest", QStringLiteral("02 22"), 128, 121, 577, QString(), true);
    gui::set_buddy(request_label, edRequest);
    sbRxTimeout.panel = panel(g, "pnRxTimeout", QStringLiteral("100"), 280, 156, 47, 25);
    sbRxTimeout.panel->setAutoFillBackground(true);
    sbRxTimeout.panel->setStyleSheet(QStringLiteral("background-color: silver;"));
    sbRxTimeout.panel->setAccessibleName(QStringLiteral("Time-out value"));
    sbRxTimeout.bar = new QScrollBar(Qt::Horizontal, g);
    sbRxTimeout.bar->setObjectName(QStringLiteral("sbRxTimeout"));
    sbRxTimeout.bar->setRange(10, 500);
    sbRxTimeout.bar->setPageStep(10);
    sbRxTimeout.bar->setValue(100);
    sbRxTimeout.bar->setGeometry(336, 157, 321, 23);
    sbRxTimeout.bar->setAccessibleName(QStringLiteral("Time-out"));
    auto* off = button(g, "btnSetAutoOff", QStringLiteral("Set Auto Read OFF"), 8, 182, 169, 33);
    auto* on = button(g, "btnSetAutoOn", QStringLiteral("Set Auto Read ON"), 8, 216, 169, 33);
    auto* send = button(g, "btnRequestSend", QStringLiteral("Request send"), 184, 184, 521, 65);

    g = group(page, "gbResponse", QStringLiteral("Response data"), 0, 272, 729, 185);
    label(g, QStringLiteral("Response (Hex)"), 8, 25, 689, 25, centred);
    edResponse = console_edit(g, "edResponse", QString(), 8, 49, 697,
                              QStringLiteral("Response (Hex)"), true);
    label(g, QStringLiteral("STX"), 8, 81, 33, 25, centred);
    label(g, QStringLiteral("INS"), 48, 81, 33, 25, centred);
    label(g, QStringLiteral("STA"), 88, 81, 33, 25, centred);
    label(g, QStringLiteral("{ DATA }"), 136, 81, 73, 25);
    edResponseSTX = console_edit(g, "edResponseSTX", QStringLiteral("__"), 8, 105, 33,
                                 QStringLiteral("Response STX"), true);
    edResponseCMD = console_edit(g, "edResponseCMD", QStringLiteral("__"), 48, 105, 33,
                                 QStringLiteral("Response INS"), true);
    edResponseSTA = console_edit(g, "edResponseSTA", QStringLiteral("__"), 88, 105, 33,
                                 QStringLiteral("Response STA"), true);
    edResponseDATA = console_edit(g, "edResponseDATA", QString(), 128, 105, 513,
                                  QStringLiteral("Response DATA (Hex)"), true);
    label(g, QStringLiteral("(Hex)"), 648, 105, 57, 25);
    edResponseAscii = console_edit(g, "edResponseAscii", QString(), 128, 144, 513,
                                   QStringLiteral("Response DATA (Ascii)"), true);
    label(g, QStringLiteral("(Ascii)"), 648, 145, 57, 25);

    edRequestCMD->installEventFilter(this);
    edRequestDATA->installEventFilter(this);
    edRequestAscii->installEventFilter(this);
    connect(sbRxTimeout.bar, &QScrollBar::valueChanged, this, [this] { sbRxTimeoutChange(); });
    connect(send, &QPushButton::clicked, this, [this] { btnRequestSendClick(); });
    connect(on, &QPushButton::clicked, this, [this] { btnSetAutoOnClick(); });
    connect(off, &QPushButton::clicked, this, [this] { btnSetAutoOffClick(); });
    return page;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        if (watched == edRequestCMD || watched == edRequestDATA) edRequestDATAKeyUp();
        if (watched == edRequestAscii) edRequestAsciiKeyUp();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::edRequestDATAKeyUp() {
    edRequest->setText(QString::fromStdString(
        tmx::rebuild_request(edRequestSTX->text().toStdString(), edRequestCMD->text().toStdString(),
                             edRequestDATA->text().toStdString())));
}

void TfrmMain::edRequestAsciiKeyUp() {
    const QByteArray bytes = edRequestAscii->text().toLatin1();
    edRequestDATA->setText(
        QString::fromStdString(tmx::ascii_to_hex(std::string(bytes.constData(), bytes.size()))));
    edRequestDATAKeyUp();
}

void TfrmMain::sbRxTimeoutChange() {
    sbRxTimeout.panel->setText(QString::asprintf("%d", sbRxTimeout.bar->value()));
}

void TfrmMain::btnRequestSendClick() {
    run([this] {
        const tmx::Bytes request = tmx::parse_hex_pairs(edRequest->text().toStdString());
        report(tmx::ops::send_request(*link_, request,
                                      static_cast<uint32_t>(sbRxTimeout.bar->value())));
    });
}

namespace {
void set_auto_read(TfrmMain& f, bool on) {
    f.chkReadAuto->setChecked(on);
    f.pump();
    const uint8_t flags =
        tmx::auto_read_flags(f.chkReadAuto->isChecked(), f.chkReadSameCard->isChecked(),
                             f.chkReadBeep->isChecked(), f.chkReadLED->isChecked());
    const auto back = tmx::ops::set_auto_read(f.link(), flags);
    if (back) {
        f.chkReadAuto->setChecked(*back & 0x80);
        f.chkReadSameCard->setChecked(*back & 0x40);
        f.chkReadBeep->setChecked(*back & 0x02);
        f.chkReadLED->setChecked(*back & 0x01);
        f.report_ok();
    } else {
        f.report_error();
    }
}
}  // namespace

void TfrmMain::btnSetAutoOnClick() {
    run([this] { set_auto_read(*this, true); });
}

void TfrmMain::btnSetAutoOffClick() {
    run([this] { set_auto_read(*this, false); });
}
