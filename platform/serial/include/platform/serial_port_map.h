// The serial port map: (device name, port name) pairs in a stable order, the
// counterpart of the system's serial device map.
//
// Sources, in this order:
//  1. sysfs (/sys/class/tty, or $UHF_TOOLS_SYSFS_ROOT/class/tty): USB serial
//     bridges and serial ports with hardware behind them, sorted by name.
//     The device name is "\Device\" followed by the bridge's maker (from the
//     USB descriptor or the driver), "Serial" and a number, e.g.
//     "\Device\ProlificSerial0"; the port name is the tty name ("ttyUSB0").
//  2. Registered entries: files "<runtime_dir>/serial/<port name>.port" with
//     lines "device=<device name>", "path=<device path>" and optionally
//     "pid=<owner>", sorted by port name (digits compared as numbers). Entries
//     whose owner has ended or whose path is missing are skipped.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::serial {

struct PortMapEntry {
    std::string device_name;  // e.g. "\Device\ProlificSerial0"
    std::string port_name;    // e.g. "COM7" or "ttyUSB0"
    std::string path;         // e.g. "/dev/pts/4"
};

std::vector<PortMapEntry> port_map();

// Folder of registered entries: platform::runtime_dir() + "/serial".
std::string registration_dir();

// A port name is valid for registration when it has 1 to 64 characters of
// letters, digits, '_', '-' and '.', and does not start with '.'.
bool is_valid_port_name(const std::string& port_name);

// Registers a port in the map for as long as the object lives. The entry is
// written atomically; the owner pid is the calling process.
class PortRegistration {
  public:
    static std::optional<PortRegistration> create(const PortMapEntry& entry);
    PortRegistration(PortRegistration&& other) noexcept;
    PortRegistration& operator=(PortRegistration&& other) noexcept;
    ~PortRegistration();
    const std::string& file() const { return file_; }
    // Removes the entry now.
    void remove();

  private:
    explicit PortRegistration(std::string file) : file_(std::move(file)) {}
    std::string file_;
};

// Registers `path` under `port_name`, or, when that is empty, under the first
// "COM<n>" from COM<first_free> to COM255 that the map does not hold yet; then
// sets `port_name` to the name taken. The choice and the registration happen
// under a lock in the registration folder, so devices starting side by side
// (threads or processes) never take the same name. `device_name` maps the
// chosen port name to the entry's device name. On failure: nullopt and a
// sentence in `error`.
std::optional<PortRegistration> register_free_port(
    std::string& port_name, const std::function<std::string(const std::string&)>& device_name,
    const std::string& path, int first_free, std::string& error);

// Removes a registration file given the path that PortRegistration::file()
// returned. Only calls unlink(), so a signal handler may use it.
void remove_registration_file(const char* file) noexcept;

}  // namespace platform::serial
