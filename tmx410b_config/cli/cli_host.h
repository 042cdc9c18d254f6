// The link's host in a command line: the port and speed the user chose, the
// status line the link shows, and plain sleeps for its pauses.
#pragma once

#include <functional>
#include <string>

#include "tmx/frame/link.h"

namespace tmx::cli {

class CliHost : public LinkHost {
  public:
    std::string port = kUsbPortName;
    std::string baud = kDefaultBaud;
    std::string status = kStatusCaption;
    // Called whenever the link lets the program work during a wait.
    std::function<void()> on_pump;

    std::string port_text() const override { return port; }
    std::string baud_text() const override { return baud; }
    void status_shown(const std::string& text) override { status = text; }
    void pump() override {
        if (on_pump) on_pump();
    }
};

}  // namespace tmx::cli
