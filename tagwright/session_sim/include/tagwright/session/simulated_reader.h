// The in-process simulated reader behind --simulate, the same for the window
// program and tagwright-cli: it lives in a port map of its own, so the search
// finds it and no port of this machine.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {
class PrivateDeviceFolders;
}
namespace sim {
class UhfReaderSim;
struct UhfReaderSimOptions;
}  // namespace sim

namespace tagwright::session {

class SimulatedReader {
  public:
    SimulatedReader();
    ~SimulatedReader();  // stops the reader, then drops its port map
    SimulatedReader(const SimulatedReader&) = delete;
    SimulatedReader& operator=(const SimulatedReader&) = delete;

    // Why this system has no simulated reader (a sentence for the operator),
    // or null where it has one.
    static const char* unavailable_reason();
    // Reads and checks a scenario file as start() would; false with why not.
    static bool read_scenario(const std::string& file, std::string& text, std::string* why);

    // Starts the reader with the tags of scenario_file (empty: its built-in
    // field). False with a message for the operator in `error`.
    bool start(const std::string& scenario_file, std::string& error);
    // The same with the scenario's text, already read and checked by the
    // caller (nullopt: the built-in field).
    bool start_with_text(const std::optional<std::string>& scenario_text, std::string& error);
    void stop();
    bool running() const;
    std::string port_name() const;  // empty when not running
    // The private folder of its port map (empty when not running), for a
    // clean-up on a signal.
    std::string folder() const;

  private:
    bool start_with(const sim::UhfReaderSimOptions& options, std::string& error);

    std::unique_ptr<platform::PrivateDeviceFolders> folders_;
    std::unique_ptr<sim::UhfReaderSim> reader_;
};

}  // namespace tagwright::session
