// The serial port map of Windows is the system's SERIALCOMM key: what a
// driver lists there, the map lists, and port names resolve through it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/serial_port.h"
#include "platform/serial_port_map.h"
#include "platform/system.h"

namespace {

using platform::serial::PortMapEntry;

constexpr const char* kKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Lists a port in the key for the test's lifetime, under a device name of
// this process, so tests running side by side keep apart.
class ListedPort {
  public:
    ListedPort(const std::string& device, const std::string& port)
        : device_(device + std::to_string(GetCurrentProcessId())) {
        HKEY key = nullptr;
        ok_ = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS &&
              RegSetValueExA(key, device_.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(port.c_str()),
                             static_cast<DWORD>(port.size() + 1)) == ERROR_SUCCESS;
        if (key) RegCloseKey(key);
    }
    ~ListedPort() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, device_.c_str());
            RegCloseKey(key);
        }
    }
    bool ok() const { return ok_; }
    const std::string& device() const { return device_; }

  private:
    std::string device_;
    bool ok_ = false;
};

const PortMapEntry* find(const std::vector<PortMapEntry>& map, const std::string& device) {
    auto it = std::find_if(map.begin(), map.end(),
                           [&](const PortMapEntry& e) { return e.device_name == device; });
    return it == map.end() ? nullptr : &*it;
}

TEST(PortMapWin32, ListsWhatTheSerialCommKeyHolds) {
    ListedPort bridge("\\Device\\ProlificSerial", "COM201");
    ListedPort plain("\\Device\\Serial", "COM202");
    ASSERT_TRUE(bridge.ok() && plain.ok());
    const auto map = platform::serial::port_map();
    const PortMapEntry* b = find(map, bridge.device());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->port_name, "COM201");
    EXPECT_EQ(b->path, "\\\\.\\COM201");
    ASSERT_NE(find(map, plain.device()), nullptr);

    for (const char* name : {"COM201", "com201", "\\\\.\\COM201", "COM201:"})
        EXPECT_EQ(platform::serial::resolve_port_name(name), "\\\\.\\COM201") << name;
    for (const char* name : {"", "COM", "C:\\COM201", "COM999", "..\\COM201", "ttyUSB0"})
        EXPECT_EQ(platform::serial::resolve_port_name(name), "") << name;
}

TEST(PortMapWin32, APortThatIsNotThereFailsToOpenAsMissing) {
    EXPECT_EQ(platform::serial::SerialPort::open("COM250"), nullptr);
    EXPECT_EQ(platform::last_error(), platform::error::kFileNotFound);
    // Listed, but no device behind the name.
    ListedPort ghost("\\Device\\GhostSerial", "COM203");
    ASSERT_TRUE(ghost.ok());
    EXPECT_EQ(platform::serial::SerialPort::open("COM203"), nullptr);
    EXPECT_EQ(platform::last_error(), platform::error::kFileNotFound);
}

}  // namespace
