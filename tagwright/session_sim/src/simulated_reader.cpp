#include "tagwright/session/simulated_reader.h"

#include "platform/exit_cleanup.h"
#include "platform/private_device_folders.h"
#include "sim/uhf_reader_sim.h"

namespace tagwright::session {

const char* SimulatedReader::unavailable_reason() {
    return nullptr;
}

bool SimulatedReader::read_scenario(const std::string& file, std::string& text, std::string* why) {
    return sim::read_scenario_file(file, text, why) && sim::check_scenario(text, why);
}

SimulatedReader::SimulatedReader() = default;

SimulatedReader::~SimulatedReader() {
    stop();
}

bool SimulatedReader::start(const std::string& scenario_file, std::string& error) {
    sim::UhfReaderSimOptions options;
    options.scenario_file = scenario_file;
    return start_with(options, error);
}

bool SimulatedReader::start_with_text(const std::optional<std::string>& scenario_text,
                                      std::string& error) {
    sim::UhfReaderSimOptions options;
    // An empty text would mean the built-in field; an empty file is an empty one.
    if (scenario_text) options.scenario_text = scenario_text->empty() ? "\n" : *scenario_text;
    return start_with(options, error);
}

bool SimulatedReader::start_with(const sim::UhfReaderSimOptions& options, std::string& error) {
    stop();
    folders_ = std::make_unique<platform::PrivateDeviceFolders>("tagwright-sim");
    if (!folders_->ok()) {
        folders_.reset();
        error = "Cannot create a folder for the simulated reader.";
        return false;
    }
    reader_ = std::make_unique<sim::UhfReaderSim>(options);
    std::string why;
    if (!reader_->start(&why)) {
        reader_.reset();
        folders_.reset();
        error = "The simulated reader did not start: " + why;
        return false;
    }
    // A signal that ends the program takes the reader's registration too.
    platform::set_cleanup_folder(folders_->root());
    return true;
}

void SimulatedReader::stop() {
    if (folders_) platform::set_cleanup_folder({});
    if (reader_) reader_->stop();
    reader_.reset();
    folders_.reset();
}

bool SimulatedReader::running() const {
    return reader_ && reader_->running();
}

std::string SimulatedReader::folder() const {
    return running() && folders_ ? folders_->root() : std::string();
}

std::string SimulatedReader::port_name() const {
    return running() ? reader_->port_name() : std::string();
}

}  // namespace tagwright::session
