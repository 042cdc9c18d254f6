// Pictures of Tagwright for the READMEs, taken offscreen against the
// simulated reader, each page inside the main window as its user sees it:
//   tagwright_screenshot [--discovery F] [--main F] [--reader F] [--rmc F] [--multi F]
// --main: the reader page after start-up; --reader: after EPC, TID and Read;
// --rmc: after a few keys, with one held down; --multi: after a looped read.
// The caption bar is drawn above each grab.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "app_icons.h"
#include "gui/controls.h"
#include "multi_tag_model.h"
#include "reader_control_ids.h"
#include "recording_services.h"
#include "rfid_sense_btn.h"
#include "tagwright/session/simulated_reader.h"
#include "tagwright_dlg.h"
#include "tagwright_globals.h"
#include "window_shot.h"

namespace {

constexpr const char* kUsage =
    "usage: tagwright_screenshot [--discovery FILE] [--main FILE] [--reader FILE] [--rmc FILE] "
    "[--multi FILE]\n"
    "Draws Tagwright against its simulated reader, offscreen, into PNG files:\n"
    "  --discovery  the discovery dialog once the reader is verified\n"
    "  --main       the main window with the reader page after start-up\n"
    "  --reader     the reader page after EPC, TID and Read\n"
    "  --rmc        the RMC page after a few keys, one held down\n"
    "  --multi      the Multi page after a looped read\n";

bool save(QWidget* window, const std::string& path) {
    if (path.empty()) return true;
    return gui::testing::save_window_shot(window, QString::fromStdString(path),
                                          tagwright::app::icon_by_number(128));
}

void wait_until(const std::function<bool()>& done, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit_ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void show_tab(CTagwrightDlg& window, int tab) {
    QTabBar* bar = window.tab().tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QApplication::processEvents();
}

void click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton);
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const bool known = arg == "--discovery" || arg == "--main" || arg == "--reader" ||
                           arg == "--rmc" || arg == "--multi";
        if (!known || i + 1 >= argc || argv[i + 1][0] == '-') {
            std::fprintf(stderr, "tagwright_screenshot: %s %s\n%s", arg.c_str(),
                         known ? "needs a file name" : "is not an option", kUsage);
            return 2;
        }
        out[arg] = argv[++i];
    }
    if (out.empty()) {
        std::fputs(kUsage, stderr);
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
        ok = save(&discovery, out["--discovery"]) && ok;
        enter->click();
    });
    watch.start(20);
    if (!window.OnInitDialog()) return 1;
    window.show();
    CRFIDReaderDlg& reader_page = window.reader_page();
    wait_until(
        [&] { return !gui::dialog_item_text(&reader_page, tagwright::app::kIdReaderId).isEmpty(); },
        5000);
    ok = save(&window, out["--main"]) && ok;

    if (out.count("--reader")) {
        using namespace tagwright::reader;
        for (int id : {kIdEpc, kIdTid, kIdRead}) click(reader_page.control(id));
        ok = save(&window, out["--reader"]) && ok;
    }

    if (out.count("--multi")) {
        show_tab(window, 2);
        CRFIDMultiDlg& multi = window.multi_page();
        gui::find_control_as<QCheckBox>(&multi, CRFIDMultiDlg::IDC_REPEAT)->setChecked(true);
        click(gui::find_control(&multi, CRFIDMultiDlg::IDC_READ));
        wait_until(
            [&] {
                const auto& rows = multi.model()->table().rows();
                return !rows.empty() && rows[0].count >= 6;
            },
            20000);
        click(gui::find_control(&multi, CRFIDMultiDlg::IDC_READ));  // Stop
        ok = save(&window, out["--multi"]) && ok;
    }

    if (out.count("--rmc")) {
        show_tab(window, 1);
        CRFIDRMCDlg& rmc = window.rmc_page();
        for (int key : {1053, 1058, 1060, 1059}) click(rmc.key(key));
        gui::find_control(&rmc, CRFIDRMCDlg::IDC_LOG_FILE)->setFocus();
        CRFIDSenseBtn* held = rmc.key(1061);
        const QPoint centre = held->rect().center();
        QTest::mouseMove(held, centre);
        QTest::mousePress(held, Qt::LeftButton, {}, centre);
        QApplication::processEvents();
        ok = save(&window, out["--rmc"]) && ok;
        QTest::mouseRelease(held, Qt::LeftButton, {}, centre);
    }
    return ok ? 0 : 1;
}
