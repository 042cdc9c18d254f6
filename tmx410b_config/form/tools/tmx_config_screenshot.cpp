// Renders the configuration window offscreen to a PNG for the README, with
// the Setting page after a connect to the simulated reader:
// tmx_config_screenshot <out.png> [page caption]. The caption bar is drawn
// above the grab.
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QThread>
#include <cstdio>
#include <cstring>

#include "platform/private_device_folders.h"
#include "recording_services.h"
#include "setting_page.h"
#include "tfrm_main.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "window_shot.h"

namespace {
constexpr const char* kUsage =
    "usage: tmx_config_screenshot <out.png> [page caption]\n"
    "Draws the configuration window offscreen after a connect to the simulated reader, with\n"
    "the page of that caption (Setting when none) shown inside it, into a PNG.\n";
}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 && argc != 3) {
        std::fputs(kUsage, stderr);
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
    for (int i = 0; i < 500 && !form.pnStatus()->text().startsWith("Connected :"); ++i) {
        app.processEvents();
        QThread::msleep(10);
    }
    form.setting().btnGetReadModeClick();
    if (argc == 3)
        for (int i = 0; i < form.pcMain()->count(); ++i)
            if (form.pcMain()->tabText(i) == QString::fromLocal8Bit(argv[2]))
                form.pcMain()->setCurrentIndex(i);
    app.processEvents();

    return gui::testing::save_window_shot(&form, QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
