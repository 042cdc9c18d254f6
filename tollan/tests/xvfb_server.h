// A private virtual X display for tests that need a real X server.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace tollan_test {

class XvfbServer {
  public:
    // Starts Xvfb on a display it picks itself. Returns null and says why when
    // Xvfb is not installed or does not come up.
    static std::unique_ptr<XvfbServer> start(std::string* why);

    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Display name such as ":12", for DISPLAY.
    const std::string& display() const { return display_; }

  private:
    XvfbServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}

    pid_t pid_;
    std::string display_;
};

// Full path of an executable found on PATH, or empty.
std::string find_on_path(const std::string& name);

}  // namespace tollan_test
