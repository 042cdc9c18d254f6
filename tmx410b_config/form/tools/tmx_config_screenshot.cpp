// Renders the configuration window offscreen to a PNG for the README, with
// the Setting page after a connect to the simulated reader:
// tmx_config_screenshot <out.png> [page caption]. The caption bar is drawn
// above the grab.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QThread>
#include <cstdio>

#include "platform/private_device_folders.h"
#include "recording_services.h"
#include "tfrm_main.h"
#include "tmx_reader/tmx_reader_sim.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tmx_config_screenshot <out.png> [page caption]\n");
        return 2;
    }
    platform::PrivateDeviceFolders folders("tmx-shot");
    tmx_reader::TmxReaderSim sim;
    std::string error;
    if (!folders.ok() || !sim.start(&error)) {
        std::fprintf(stderr, "the simulated reader did not start: %s\n", error.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    gui::testing::InstalledRecordingServices quiet;  // no beeps, no boxes
    TfrmMain form;
    form.show();
    // The connect runs from the show event; wait until the status says so.
    for (int i = 0; i < 500 && !form.pnStatus->text().startsWith("Connected :"); ++i) {
        app.processEvents();
        QThread::msleep(10);
    }
    form.btnGetReadModeClick();
    if (argc == 3)
        for (int i = 0; i < form.pcMain->count(); ++i)
            if (form.pcMain->tabText(i) == QString::fromLocal8Bit(argv[2]))
                form.pcMain->setCurrentIndex(i);
    app.processEvents();

    const QPixmap body = form.grab();
    const int bar = QFontMetrics(form.font()).height() + 10;
    QPixmap shot(body.width() + 2, body.height() + bar + 1);
    shot.fill(QColor(0x1f, 0x3f, 0x7a));
    QPainter p(&shot);
    p.setPen(Qt::white);
    QFont title = form.font();
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(8, 0, body.width() - 8, bar), Qt::AlignVCenter, form.windowTitle());
    p.drawPixmap(1, bar, body);
    p.end();
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
