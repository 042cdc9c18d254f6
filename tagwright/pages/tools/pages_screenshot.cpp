// Renders the multi-read page after a looped read and the RMC page with a key
// held down, each against a simulated reader, offscreen into PNGs for the
// README:
//   tagwright_pages_screenshot <multi.png> <rmc.png>
//   tagwright_pages_screenshot --show     (both pages in windows, until closed)
#include <QApplication>
#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <optional>

#include "corvel/corvel.h"
#include "gui/controls.h"
#include "multi_tag_model.h"
#include "platform/private_device_folders.h"
#include "rfid_multi_dlg.h"
#include "rfid_rmc_dlg.h"
#include "rfid_sense_btn.h"
#include "sim/uhf_reader_sim.h"
#include "window_shot.h"

namespace {

const char* const kField =
    "tag epc=E20000172211006612345601\n"
    "tag epc=E20000172211006612345602\n"
    "tag epc=E20000172211006612345603\n"
    "tag epc=3005FB63AC1F3841EC880467\n"
    "tag epc=E2801160600002084D5A2C1F\n"
    "tag epc=300833B2DDD9014000000000\n";

bool save(QWidget& page, const char* path) {
    return gui::testing::save_widget_shot(&page, QString::fromLocal8Bit(path));
}

}  // namespace

int main(int argc, char** argv) {
    const bool show = argc == 2 && QByteArray(argv[1]) == "--show";
    if (!show && argc != 3) {
        std::fprintf(stderr, "usage: tagwright_pages_screenshot <multi.png> <rmc.png> | --show\n");
        return 2;
    }
    QApplication app(argc, argv);
    CorvelSetMessageHook([](const std::string&, unsigned) {});
    platform::PrivateDeviceFolders folders("tagwright-shot");
    sim::UhfReaderSimOptions options;
    options.scenario_text = kField;
    sim::UhfReaderSim reader(options);
    std::string error;
    if (!reader.start(&error)) {
        std::fprintf(stderr, "simulated reader: %s\n", error.c_str());
        return 1;
    }
    CRFIDMultiDlg multi;
    CRFIDRMCDlg rmc;
    CCorvelApp opener;
    if (opener.Open(reader.port_name()) == 0) return 1;
    m_bConnectFlag = 1;
    m_bGetOverResultWait = 1;
    multi.setWindowTitle("Multi Read");
    rmc.setWindowTitle("RMC");
    multi.show();
    rmc.show();
    if (show) return app.exec();

    // A looped read over a field that changes between cycles.
    gui::find_control_as<QCheckBox>(&multi, CRFIDMultiDlg::IDC_REPEAT)->setChecked(true);
    auto* read = gui::find_control_as<QPushButton>(&multi, CRFIDMultiDlg::IDC_READ);
    QTest::mouseClick(read, Qt::LeftButton);
    (void)QTest::qWaitFor(
        [&] {
            return multi.model()->table().rows().size() == 6 &&
                   multi.model()->table().rows()[0].count >= 6;
        },
        20000);
    reader.load_scenario(std::string(kField).substr(0, 66));
    (void)QTest::qWaitFor([&] { return multi.model()->table().rows()[0].count >= 9; }, 20000);
    QTest::mouseClick(read, Qt::LeftButton);
    if (!save(multi, argv[1])) return 1;

    // A few keys, then one held down.
    for (int key : {1053, 1058, 1060, 1059}) QTest::mouseClick(rmc.key(key), Qt::LeftButton);
    QCheckBox* log_file = gui::find_control_as<QCheckBox>(&rmc, CRFIDRMCDlg::IDC_LOG_FILE);
    log_file->setFocus();
    CRFIDSenseBtn* held = rmc.key(1061);
    const QPoint centre = held->rect().center();
    QTest::mouseMove(held, centre);
    QTest::mousePress(held, Qt::LeftButton, {}, centre);
    app.processEvents();
    const bool ok = save(rmc, argv[2]);
    QTest::mouseRelease(held, Qt::LeftButton, {}, centre);
    CCorvelApp closer;
    closer.Close();
    return ok ? 0 : 1;
}
