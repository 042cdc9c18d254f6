// Pictures of the discovery dialog and the main window for the README, taken
// offscreen against the simulated reader:
//   tagwright_screenshot <discovery.png> <main.png>
// The caption bar is drawn above each grab.
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app_icons.h"
#include "gui/controls.h"
#include "recording_services.h"
#include "tagwright/session/simulated_reader.h"
#include "tagwright_dlg.h"
#include "tagwright_globals.h"

namespace {

bool save_with_caption(QWidget* window, const char* path) {
    const QPixmap body = window->grab();
    const int bar = QFontMetrics(window->font()).height() + 10;
    QPixmap shot(body.width() + 2, body.height() + bar + 1);
    shot.fill(QColor(0x1f, 0x3f, 0x7a));
    QPainter p(&shot);
    p.drawPixmap(4, 4, tagwright::app::icon_by_number(128).pixmap(bar - 8, bar - 8));
    p.setPen(Qt::white);
    QFont title = window->font();
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(bar, 0, body.width() - bar, bar), Qt::AlignVCenter, window->windowTitle());
    p.drawPixmap(1, bar, body);
    p.end();
    if (shot.save(QString::fromLocal8Bit(path), "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
}

void wait_until(const std::function<bool()>& done, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit_ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tagwright_screenshot <discovery.png> <main.png>\n");
        return 2;
    }
    QApplication app(argc, argv);
    gui::testing::InstalledRecordingServices silent;  // no box ever opens
    tagwright::session::SimulatedReader reader;
    std::string error;
    if (!reader.start("", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    bool ok = true;
    CTagwrightDlg window;
    CRFIDConnectDlg& discovery = window.connect_dialog();
    // Once the reader is verified: take the dialog, then enter the reader.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* enter = gui::find_control_as<QPushButton>(&discovery, CRFIDConnectDlg::kIdEnterReader);
        if (!discovery.isVisible() || !enter || !enter->isEnabled()) return;
        watch.stop();
        ok = save_with_caption(&discovery, argv[1]) && ok;
        enter->click();
    });
    watch.start(20);
    if (!window.OnInitDialog()) return 1;
    window.show();
    wait_until([&] {
        return !gui::dialog_item_text(&window.reader_page(), tagwright::app::kIdReaderId).isEmpty();
    }, 5000);
    ok = save_with_caption(&window, argv[2]) && ok;
    return ok ? 0 : 1;
}
