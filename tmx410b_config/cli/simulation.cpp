#include "simulation.h"

#include <iostream>

#include "exit_codes.h"
#include "platform/exit_cleanup.h"
#include "platform/private_device_folders.h"
#include "sim/tmx_loader.h"
#include "tmx/frame/model.h"
#include "tmx_reader/tmx_reader_sim.h"

namespace tmx::cli {

struct Simulation::Parts {
    std::unique_ptr<platform::PrivateDeviceFolders> folders;
    std::unique_ptr<tmx_reader::TmxReaderSim> sim;
};

Simulation::Simulation() = default;
Simulation::~Simulation() {
    if (parts_ && parts_->folders) platform::set_cleanup_folder({});
}

std::optional<int> Simulation::start(const Invocation& in) {
    parts_ = std::make_unique<Parts>();
    const bool usb = trim(in.port) == kUsbPortName;
    parts_->folders = std::make_unique<platform::PrivateDeviceFolders>("tmx-sim");
    if (parts_->folders->ok()) platform::set_cleanup_folder(parts_->folders->root());
    tmx_reader::SimOptions so;
    so.transport = usb ? tmx_reader::Transport::Usb : tmx_reader::Transport::Serial;
    so.port_name = usb ? "" : trim(in.port);
    parts_->sim = std::make_unique<tmx_reader::TmxReaderSim>(so);
    sim::tmx_loader::install(parts_->sim->device(),
                             sim::tmx_loader::FirmwareState(so.reader.firmware));
    std::string error;
    if (!parts_->folders->ok() || !parts_->sim->start(&error)) {
        std::cerr << "tmx410b-cli: the simulated reader did not start: " << error << "\n";
        return kExitNoReader;
    }
    return std::nullopt;
}

}  // namespace tmx::cli
