// Choosing a free port name and registering it, as one step under a lock.
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/registry.h"
#include "platform/serial_port_map.h"
#include "platform/system.h"

namespace platform::serial {

namespace {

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
    const auto map = port_map();
    return std::any_of(map.begin(), map.end(), [&](const PortMapEntry& e) {
        return strcasecmp(e.port_name.c_str(), name.c_str()) == 0;
    });
}

}  // namespace

std::optional<PortRegistration> register_free_port(
    std::string& port_name, const std::function<std::string(const std::string&)>& device_name,
    const std::string& path, int first_free, std::string& error) {
    std::string problem;
    const auto dir = registry::make_folder("serial", &problem);
    if (!dir) {
        error = problem;
        return std::nullopt;
    }
    FolderLock lock(*dir);
    std::string name = port_name;
    if (name.empty()) {
        for (int n = first_free; n <= kLastComNumber && name.empty(); ++n) {
            const std::string candidate = "COM" + std::to_string(n);
            if (!name_taken(candidate)) name = candidate;
        }
        if (name.empty()) {
            error = "no free port name from COM" + std::to_string(first_free) + " to COM255";
            return std::nullopt;
        }
    } else if (!is_valid_port_name(name)) {
        error = "invalid port name '" + name + "'";
        return std::nullopt;
    } else if (name_taken(name)) {
        error = "port name " + name + " is already in the port map";
        return std::nullopt;
    }
    auto reg = PortRegistration::create({device_name(name), name, path});
    if (!reg) {
        error = "cannot register " + name + ": " + error_text(last_error());
        return std::nullopt;
    }
    port_name = name;
    return reg;
}

}  // namespace platform::serial
