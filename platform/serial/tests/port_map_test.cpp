// The port map's two sources and name resolution, on private folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/private_device_folders.h"
#include "platform/pty.h"
#include "platform/serial_port.h"
#include "platform/serial_port_map.h"
#include "platform/system.h"
#include "uhf_test/support.h"

namespace fs = std::filesystem;
using namespace platform::serial;

namespace {

struct PortMapFixture : ::testing::Test {
    platform::PrivateDeviceFolders folders{"uhf-portmap"};
    const fs::path root = folders.root();
    void SetUp() override { ASSERT_TRUE(folders.ok()); }
    void write_entry(const std::string& port, const std::string& text) {
        fs::create_directories(root / "run/serial");
        std::ofstream(root / "run/serial" / (port + ".port")) << text;
    }
    // A tty in the fake sysfs tree with a device, a driver and optionally a
    // USB parent with a manufacturer string.
    void add_tty(const std::string& name, const std::string& driver,
                 const std::string& manufacturer, const std::string& type = "") {
        fs::path usb = root / "sys/devices/usb1" / name;
        fs::path iface = usb / "1-1:1.0";
        fs::create_directories(iface);
        fs::create_directories(root / "sys/bus/drivers" / driver);
        fs::create_symlink(root / "sys/bus/drivers" / driver, iface / "driver");
        if (!manufacturer.empty()) {
            std::ofstream(usb / "idVendor") << "067b\n";
            std::ofstream(usb / "manufacturer") << manufacturer << "\n";
        }
        fs::path tty = root / "sys/class/tty" / name;
        fs::create_directories(tty);
        fs::create_symlink(iface, tty / "device");
        if (!type.empty()) std::ofstream(tty / "type") << type << "\n";
    }
};

}  // namespace

TEST_F(PortMapFixture, EmptyMachineHasNoPorts) {
    EXPECT_TRUE(port_map().empty());
}

TEST_F(PortMapFixture, SysfsNamesCarryTheBridgeMakerAfterTheDevicePrefix) {
    add_tty("ttyUSB1", "ftdi_sio", "FTDI Ltd");
    add_tty("ttyUSB0", "pl2303", "");
    add_tty("ttyS0", "serial8250", "", "0");  // a slot without a UART
    add_tty("ttyS1", "serial8250", "", "4");
    fs::create_directories(root / "sys/class/tty/tty0");  // a console: no device
    auto ports = port_map();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].port_name, "ttyS1");
    EXPECT_EQ(ports[0].device_name, "\\Device\\Serial0");
    EXPECT_EQ(ports[1].port_name, "ttyUSB0");
    EXPECT_EQ(ports[1].device_name, "\\Device\\ProlificSerial0");
    EXPECT_EQ(ports[1].device_name.find("Prolific"), 8u);
    EXPECT_EQ(ports[1].path, "/dev/ttyUSB0");
    EXPECT_EQ(ports[2].device_name, "\\Device\\FTDISerial0");
}

TEST_F(PortMapFixture, RegisteredEntriesAreOrderedAndCheckedAndResolve) {
    auto pty = Pty::create();
    ASSERT_NE(pty, nullptr);
    const std::string path = pty->slave_path();
    write_entry("COM10", "device=\\Device\\ProlificSerial10\npath=" + path + "\n");
    write_entry("COM2", "# a network reader\ndevice=\\Device\\ProlificSerial2\r\npath=" + path +
                            "\r\npid=" + std::to_string(getpid()) + "\n");
    write_entry("COM3", "garbage without equals\n");
    write_entry("COM4", "device=\\Device\\X\npath=relative/path\n");
    write_entry("COM5", "device=\\Device\\X\npath=/dev/does-not-exist\n");
    write_entry("COM6", "device=\\Device\\X\npath=" + path + "\npid=999999999\n");
    write_entry("COM7", "device=\\Device\\X\npath=" + path + "\npid=12ab\n");
    write_entry("bad name", "device=\\Device\\X\npath=" + path + "\n");
    write_entry("COM8", "device=" + std::string(300, 'D') + "\npath=" + path + "\n");
    write_entry("COM9", "device=\\Device\\X\npath=" + path +
                            "\n\x7f"
                            "ELF\x02\x01\n");
    // A pid wider than 32 bits must not wrap to a live one.
    write_entry("COM11", "device=\\Device\\X\npath=" + path + "\npid=" +
                             std::to_string((1ull << 32) + static_cast<uint64_t>(getpid())) + "\n");
    write_entry("COM12", "path=" + path + "\n");  // no device name
    auto ports = port_map();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].port_name, "COM2");
    EXPECT_EQ(ports[1].port_name, "COM10");
    EXPECT_EQ(ports[0].device_name, "\\Device\\ProlificSerial2");

    EXPECT_EQ(resolve_port_name("\\\\.\\COM2"), path);
    EXPECT_EQ(resolve_port_name("com2:"), path);
    EXPECT_EQ(resolve_port_name("COM5"), "");
}

TEST_F(PortMapFixture, RegistrationFilesThatAreNoPlainSmallFilesAreSkippedUnread) {
    auto pty = Pty::create();
    ASSERT_NE(pty, nullptr);
    write_entry("COM2", "device=\\Device\\ProlificSerial2\npath=" + pty->slave_path() + "\n");
    ASSERT_EQ(::mkfifo((root / "run/serial/COM3.port").c_str(), 0600), 0);  // would block
    fs::create_symlink("/dev/zero", root / "run/serial/COM4.port");         // would never end
    fs::create_symlink(root / "run/serial/COM2.port", root / "run/serial/COM5.port");
    write_entry("COM6", "device=\\Device\\X\npath=" + pty->slave_path() + "\n# " +
                            std::string(5000, 'x') + "\n");  // too large
    auto ports = port_map();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].port_name, "COM2");
}

TEST_F(PortMapFixture, AFolderOfAnotherUserOrOpenToOthersIsNotUsed) {
    auto pty = Pty::create();
    ASSERT_NE(pty, nullptr);
    auto reg = PortRegistration::create({"\\Device\\ProlificSerial9", "COM9", pty->slave_path()});
    ASSERT_TRUE(reg.has_value());
    ASSERT_EQ(port_map().size(), 1u);
    const std::string dir = registration_dir();

    ::chmod(dir.c_str(), 0777);
    EXPECT_TRUE(port_map().empty());
    EXPECT_EQ(resolve_port_name("COM9"), "");
    EXPECT_FALSE(PortRegistration::create({"\\Device\\X", "COM10", pty->slave_path()}));
    EXPECT_EQ(platform::last_error(), platform::error::kAccessDenied);
    ::chmod(dir.c_str(), 0700);

    if (!uhf_test::other_user_owns(dir)) GTEST_SKIP() << "needs root to give the folder away";
    EXPECT_TRUE(port_map().empty());
    EXPECT_FALSE(PortRegistration::create({"\\Device\\X", "COM10", pty->slave_path()}));
    EXPECT_EQ(platform::last_error(), platform::error::kAccessDenied);
}

TEST_F(PortMapFixture, AnEntryOfAnotherUserIsNotListed) {
    auto pty = Pty::create();
    ASSERT_NE(pty, nullptr);
    write_entry("COM2", "device=\\Device\\ProlificSerial2\npath=" + pty->slave_path() + "\n");
    if (!uhf_test::other_user_owns(registration_dir() + "/COM2.port"))
        GTEST_SKIP() << "needs root to give the entry away";
    EXPECT_TRUE(port_map().empty());
}

TEST_F(PortMapFixture, RegistrationLivesAsLongAsItsObject) {
    auto pty = Pty::create();
    ASSERT_NE(pty, nullptr);
    {
        auto reg =
            PortRegistration::create({"\\Device\\ProlificSerial9", "COM9", pty->slave_path()});
        ASSERT_TRUE(reg.has_value());
        auto ports = port_map();
        ASSERT_EQ(ports.size(), 1u);
        EXPECT_EQ(ports[0].port_name, "COM9");
        EXPECT_NE(SerialPort::open("COM9"), nullptr);
    }
    EXPECT_TRUE(port_map().empty());
    EXPECT_FALSE(PortRegistration::create({"\\Device\\X", "../evil", pty->slave_path()}));
    EXPECT_FALSE(PortRegistration::create({"\\Device\\X", "COM1", "relative"}));
}
