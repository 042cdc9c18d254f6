// bench_tagwright_discovery [ports]: the discovery dialog searches `ports`
// silent serial ports (default 6), once as bridge ports (the probe of each)
// and once as other ports (the link's search of every port). Prints how long
// each search took and the longest time the GUI thread did not run its
// event loop meanwhile (a 5 ms timer measures it).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gui/controls.h"
#include "platform/private_device_folders.h"
#include "recording_services.h"
#include "rfid_connect_dlg.h"
#include "sim/uhf_reader_sim.h"

namespace {

struct Figures {
    qint64 search_ms;
    qint64 longest_stall_ms;
};

Figures run(int ports, bool bridge_ports) {
    platform::PrivateDeviceFolders folders("tagwright-bench");
    std::vector<std::unique_ptr<sim::UhfReaderSim>> readers;
    for (int i = 0; i < ports; ++i) {
        sim::UhfReaderSimOptions o;
        o.port_name = "COM" + std::to_string(40 + i);
        o.device_name =
            (bridge_ports ? "\\Device\\ProlificSerial" : "\\Device\\Serial") + std::to_string(i);
        o.fault = sim::UhfReaderFault::Silence;
        readers.push_back(std::make_unique<sim::UhfReaderSim>(o));
        std::string error;
        if (!readers.back()->start(&error)) {
            std::fprintf(stderr, "simulated reader: %s\n", error.c_str());
            std::exit(1);
        }
    }
    CRFIDConnectDlg dialog;
    m_bGetOverResultWait = 1;
    QElapsedTimer clock;
    qint64 last = -1, longest = 0, started = -1;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const bool searching =
            !gui::dialog_item_text(&dialog, CRFIDConnectDlg::kIdProgress).isEmpty();
        if (searching && started < 0) started = now;
        if (searching && last >= 0) longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start(5);
    dialog.show();
    while (gui::dialog_item_text(&dialog, CRFIDConnectDlg::kIdResult).isEmpty())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return {clock.elapsed() - started, longest};
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gui::testing::InstalledRecordingServices quiet;
    quiet.time_scale = 0.01;  // the 500 ms start timer
    const int ports = argc > 1 ? std::atoi(argv[1]) : 6;
    for (bool bridge : {true, false}) {
        const Figures f = run(ports, bridge);
        std::printf("%d silent %s ports: search %lld ms, longest GUI stall %lld ms\n", ports,
                    bridge ? "bridge" : "other", static_cast<long long>(f.search_ms),
                    static_cast<long long>(f.longest_stall_ms));
    }
    return 0;
}
