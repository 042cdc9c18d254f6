#include "port_naming.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/registry.h"
#include "platform/system.h"

namespace sim {

namespace ps = platform::serial;

namespace {

constexpr int kFirstComNumber = 20;
constexpr int kLastComNumber = 255;

// Holds an exclusive lock on a file in the registration folder.
class FolderLock {
  public:
    explicit FolderLock(const std::string& dir) {
        fd_ = ::open((dir + "/.simulator.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_ = -1;
};

bool name_taken(const std::string& name) {
    const auto map = ps::port_map();
    return std::any_of(map.begin(), map.end(), [&](const ps::PortMapEntry& e) {
        return strcasecmp(e.port_name.c_str(), name.c_str()) == 0;
    });
}

}  // namespace

std::string default_device_name(const std::string& port_name) {
    size_t digits = port_name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(port_name[digits - 1]))) --digits;
    const std::string number = digits < port_name.size() ? port_name.substr(digits) : "0";
    return "\\Device\\ProlificSerial" + number;
}

std::optional<ps::PortRegistration> register_port(std::string& port_name, std::string& device_name,
                                                  const std::string& path, std::string& error) {
    std::string problem;
    const auto dir = platform::registry::make_folder("serial", &problem);
    if (!dir) {
        error = problem;
        return std::nullopt;
    }
    FolderLock lock(*dir);
    std::string name = port_name;
    if (name.empty()) {
        for (int n = kFirstComNumber; n <= kLastComNumber && name.empty(); ++n) {
            const std::string candidate = "COM" + std::to_string(n);
            if (!name_taken(candidate)) name = candidate;
        }
        if (name.empty()) {
            error = "no free port name from COM20 to COM255";
            return std::nullopt;
        }
    } else if (!ps::is_valid_port_name(name)) {
        error = "invalid port name '" + name + "'";
        return std::nullopt;
    } else if (name_taken(name)) {
        error = "port name " + name + " is already in the port map";
        return std::nullopt;
    }
    const std::string device = device_name.empty() ? default_device_name(name) : device_name;
    auto reg = ps::PortRegistration::create({device, name, path});
    if (!reg) {
        error = "cannot register " + name + ": " + platform::error_text(platform::last_error());
        return std::nullopt;
    }
    port_name = name;
    device_name = device;
    return reg;
}

}  // namespace sim
