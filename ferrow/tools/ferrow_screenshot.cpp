// Renders the terminal's dialog offscreen to a PNG for the README:
// ferrow_screenshot <out.png>. The caption bar is drawn above the grab.
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

#include "dialog_display.h"
#include "ferrow_dlg.h"
#include "recording_services.h"
#include "terminal.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ferrow_screenshot <out.png>\n");
        return 2;
    }
    QApplication app(argc, argv);
    gui::testing::InstalledRecordingServices silent;  // no box ever opens
    ferrow::DialogDisplay display(QStringLiteral("ferrow"));
    ferrow::Terminal terminal(display);
    CFerrowDlg dialog(terminal);
    display.bind(&dialog);
    dialog.show();
    app.processEvents();

    const QPixmap body = dialog.grab();
    const int bar = QFontMetrics(dialog.font()).height() + 10;
    QPixmap shot(body.width() + 2, body.height() + bar + 1);
    shot.fill(QColor(0x1f, 0x3f, 0x7a));
    QPainter p(&shot);
    p.drawPixmap(4, 4, dialog.windowIcon().pixmap(bar - 8, bar - 8));
    p.setPen(Qt::white);
    QFont title = dialog.font();
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(bar, 0, body.width() - bar, bar), Qt::AlignVCenter, dialog.windowTitle());
    p.drawPixmap(1, bar, body);
    p.end();
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
