// Pictures of the discovery dialog and the main window for the README, taken
// offscreen against the simulated reader:
//   tagwright_screenshot <discovery.png> <main.png>
// The caption bar is drawn above each grab.
#include <QApplication>
#include <QElapsedTimer>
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
#include "window_shot.h"

namespace {

bool save_with_caption(QWidget* window, const char* path) {
    return gui::testing::save_window_shot(window, QString::fromLocal8Bit(path),
                                          tagwright::app::icon_by_number(128));
}

void wait_until(const std::function<bool()>& done, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit_ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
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
        auto* enter =
            gui::find_control_as<QPushButton>(&discovery, CRFIDConnectDlg::kIdEnterReader);
        if (!discovery.isVisible() || !enter || !enter->isEnabled()) return;
        watch.stop();
        ok = save_with_caption(&discovery, argv[1]) && ok;
        enter->click();
    });
    watch.start(20);
    if (!window.OnInitDialog()) return 1;
    window.show();
    wait_until(
        [&] {
            return !gui::dialog_item_text(&window.reader_page(), tagwright::app::kIdReaderId)
                        .isEmpty();
        },
        5000);
    ok = save_with_caption(&window, argv[2]) && ok;
    return ok ? 0 : 1;
}
