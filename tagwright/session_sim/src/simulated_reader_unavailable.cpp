// The simulated reader runs on a pseudo-terminal, which this system does not
// have: --simulate is refused with a sentence for the operator.
#include "tagwright/session/simulated_reader.h"

#include "platform/private_device_folders.h"

namespace sim {
// Nothing to hold on this system.
class UhfReaderSim {};
struct UhfReaderSimOptions {};
}  // namespace sim

namespace tagwright::session {

const char* SimulatedReader::unavailable_reason() {
    return "--simulate is not available on Windows: the simulated reader runs on Linux only.";
}

bool SimulatedReader::read_scenario(const std::string&, std::string&, std::string* why) {
    if (why) *why = unavailable_reason();
    return false;
}

SimulatedReader::SimulatedReader() = default;

SimulatedReader::~SimulatedReader() = default;

bool SimulatedReader::start(const std::string&, std::string& error) {
    error = unavailable_reason();
    return false;
}

bool SimulatedReader::start_with_text(const std::optional<std::string>&, std::string& error) {
    error = unavailable_reason();
    return false;
}

bool SimulatedReader::start_with(const sim::UhfReaderSimOptions&, std::string& error) {
    error = unavailable_reason();
    return false;
}

void SimulatedReader::stop() {}

bool SimulatedReader::running() const {
    return false;
}

std::string SimulatedReader::folder() const {
    return {};
}

std::string SimulatedReader::port_name() const {
    return {};
}

}  // namespace tagwright::session
