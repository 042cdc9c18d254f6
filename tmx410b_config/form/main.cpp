// tmx410b-config: the configuration tool's window. --simulate starts a
// simulated reader behind a simulated USB bridge and another on a serial
// port (COM30), seen only by this run, so the tool can be tried without a
// reader.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "gui/services.h"
#include "platform/exit_cleanup.h"
#include "platform/private_device_folders.h"
#include "sim/tmx_loader.h"
#include "tfrm_main.h"
#include "tmx_reader/tmx_reader_sim.h"

int main(int argc, char** argv) {
    bool simulate = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--simulate") == 0) {
            simulate = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: tmx410b-config [--simulate]\n"
                "The TMX-410-B2 reader's configuration window.\n"
                "  --simulate  try it with simulated readers: \"USB\" behind a simulated bridge\n"
                "              and COM30 on a pty, seen only by this run\n");
            return 0;
        }
    }
    // Before any thread: a signal that ends the program removes the
    // simulators' folder with their registrations.
    platform::start_signal_cleanup();
    QApplication app(argc, argv);
    // The name stays the program's, so outside tools find it by that.
    QApplication::setApplicationDisplayName(QString::fromLatin1(tmx::kTitle));

    std::unique_ptr<platform::PrivateDeviceFolders> folders;
    std::vector<std::unique_ptr<tmx_reader::TmxReaderSim>> sims;
    if (simulate) {
        folders = std::make_unique<platform::PrivateDeviceFolders>("tmx-config-sim");
        if (folders->ok()) platform::set_cleanup_folder(folders->root());
        for (auto transport : {tmx_reader::Transport::Usb, tmx_reader::Transport::Serial}) {
            tmx_reader::SimOptions o;
            o.transport = transport;
            o.port_name = transport == tmx_reader::Transport::Serial ? "COM30" : "";
            auto sim = std::make_unique<tmx_reader::TmxReaderSim>(o);
            // Its loader takes firmware through the bridge.
            sim::tmx_loader::install(sim->device(),
                                     sim::tmx_loader::FirmwareState(o.reader.firmware));
            std::string error;
            if (!folders->ok() || !sim->start(&error)) {
                std::fprintf(stderr, "tmx410b-config: the simulated reader did not start: %s\n",
                             error.c_str());
                return 2;
            }
            sims.push_back(std::move(sim));
        }
    }
    try {
        TfrmMain form;
        form.show();
        return app.exec();
    } catch (const std::exception& e) {
        gui::services().message_box(nullptr, QString::fromLatin1(tmx::kTitle),
                                    QString::fromLocal8Bit(e.what()), gui::MessageIcon::Error);
        return 1;
    }
}
