// A private port map for each test: its own runtime folder for registered
// ports and an empty sysfs, so the machine's own ports never show up.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvel/corvel.h"
#include "platform/private_device_folders.h"
#include "platform/pty.h"
#include "platform/serial_port_map.h"

class CorvelFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A pty registered under `port` with `device` as its device name.
    platform::serial::Pty& add_port(const std::string& port, const std::string& device);

    std::optional<platform::PrivateDeviceFolders> folders_;
    std::string root_;
    std::vector<std::string> messages_;  // texts the library showed
    std::vector<std::unique_ptr<platform::serial::Pty>> ptys_;
    std::vector<platform::serial::PortRegistration> registrations_;
};
