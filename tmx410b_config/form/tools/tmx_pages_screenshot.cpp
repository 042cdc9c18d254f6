// Renders the Card page with rows and the Firmware page after an upgrade,
// offscreen, against the simulated reader and its loader, for the README:
// tmx_pages_screenshot <card.png> <firmware.png> [<test.png>].
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "card_page.h"
#include "firmware_page.h"
#include "platform/private_device_folders.h"
#include "recording_services.h"
#include "sim/tmx_loader.h"
#include "test_page.h"
#include "tfrm_main.h"
#include "tmx_files/firmware_file.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "window_shot.h"

namespace {

bool save(TfrmMain& form, const char* path) {
    QApplication::processEvents();
    return gui::testing::save_window_shot(&form, QString::fromLocal8Bit(path));
}

constexpr const char* kUsage =
    "usage: tmx_pages_screenshot <card.png> <firmware.png> [<test.png>]\n"
    "Draws the configuration window offscreen against the simulated reader and its loader:\n"
    "the Card page with cards read, the Firmware page after an upgrade and the Test page\n"
    "after two cards, each inside the window, into PNGs.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3 && argc != 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    platform::PrivateDeviceFolders folders("tmx-pages-shot");
    sim::tmx_loader::FirmwareState firmware(0x0110);
    tmx_reader::SimOptions o;
    o.reader.firmware = 0x0110;
    tmx_reader::TmxReaderSim sim(o);
    sim::tmx_loader::install(sim.device(), firmware);
    std::string error;
    if (!folders.ok() || !sim.start(&error)) {
        std::fprintf(stderr, "the simulated reader did not start: %s\n", error.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    gui::testing::InstalledRecordingServices quiet;  // no beeps, no boxes
    quiet.time_scale = 0.05;
    TfrmMain form;
    form.show();
    for (int i = 0; i < 500 && !form.pnStatus()->text().startsWith("Connected :"); ++i) {
        app.processEvents();
        QThread::msleep(10);
    }

    auto* cards = &form.card();
    form.pcMain()->setCurrentWidget(form.sheet("tsCard"));
    const struct {
        const char* uid;
        const char* code;
    } rows[] = {{"1A2B3C4D", "1"},  {"04A2195C", "18"}, {"31800A7F", "21"},
                {"E2003412", "39"}, {"0B0C0D0E", "70"}, {"5566AABB", "71"}};
    for (const auto& r : rows) {
        cards->edCardUID()->setText(QString::fromLatin1(r.uid));
        cards->edCardFUN()->setText(QString::fromLatin1(r.code));
        cards->btnCardAddClick();
    }
    cards->btnWriteAllCardClick();
    cards->btnReadAllCardClick();
    cards->edtEndCardNo()->setText(QStringLiteral("6"));
    cards->btnReadAllCardClick();
    if (!save(form, argv[1])) return 1;

    const QString path = QString::fromStdString(folders.root()) + "/TMX410B_KEY_0120.wfw";
    const auto image = sim::tmx_loader::make_image("TMX-410B KEY UHF0120", 48000);
    const auto bytes = tmx::files::encode_firmware_file("TMX-410B KEY", "0120", image,
                                                        tmx::files::default_firmware_key());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    f.close();
    auto* fw = &form.firmware();
    form.pcMain()->setCurrentWidget(form.sheet("tsFirmware"));
    fw->edFile()->setText(path);
    fw->btnUpgradeClick();
    if (!save(form, argv[2])) return 1;
    if (argc < 4) return 0;

    // The Test page after two cards, stopped by a page change.
    auto* test = &form.test();
    form.pcMain()->setCurrentWidget(form.sheet("tsTest"));
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (test->moAutoLog()->blockCount() >= 2) test->stop();
    });
    stopper.start(5);
    test->btnAutoRunClick();
    stopper.stop();
    return save(form, argv[3]) ? 0 : 1;
}
