// Renders the reader page offscreen after a Read against the simulated reader,
// for the README: tagwright_reader_screenshot <out.png>. With --show instead of
// a file name the page stays open (for the accessibility audit).
#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "corvel/corvel.h"
#include "gui/controls.h"
#include "platform/private_device_folders.h"
#include "reader_control_ids.h"
#include "recording_services.h"
#include "rfid_reader_dlg.h"
#include "sim/uhf_reader_sim.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tagwright_reader_screenshot <out.png> | --show\n");
        return 2;
    }
    QApplication app(argc, argv);
    gui::testing::InstalledRecordingServices silent;  // no box ever opens
    platform::PrivateDeviceFolders folders("reader-screenshot");
    CCorvelApp link;
    CRFIDReaderDlg page;
    sim::UhfReaderSim reader{sim::UhfReaderSimOptions{}};
    std::string error;
    if (!reader.start(&error) || link.Open(reader.port_name()) == 0) {
        std::fprintf(stderr, "simulated reader: %s\n", error.c_str());
        return 1;
    }
    m_bConnectFlag = 1;
    using namespace tagwright::reader;
    gui::set_dialog_item_text(&page, kIdComPortText,
                              QString::fromStdString(reader.port_name()) + " , 38400, n, 8, 1");
    gui::set_dialog_item_text(&page, kIdFirmwareVersion, QStringLiteral("V1.00 UHF SIM"));
    gui::set_dialog_item_text(&page, kIdReaderId, QStringLiteral("SSIM00001"));
    page.show();
    app.processEvents();
    for (int id : {kIdEpc, kIdTid, kIdRead}) {
        QTest::mouseClick(page.control(id), Qt::LeftButton);
        app.processEvents();
    }
    if (QString::fromLocal8Bit(argv[1]) == QStringLiteral("--show")) {
        const int code = app.exec();
        reader.stop();
        return code;
    }
    const QPixmap shot = page.grab();
    reader.stop();
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
