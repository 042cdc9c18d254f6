#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "corvel_fixture.h"
#include "platform/serial_port.h"

using OpenClose = CorvelFixture;

TEST_F(OpenClose, MissingPortShowsTheDoesNotExistText) {
    CCorvelApp app;
    EXPECT_EQ(app.Open("\\\\.\\COM42"), 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0],
              "Error: 2 - The system cannot find the device specified. The \\\\.\\COM42 doesn't "
              "exist. Please change the port.");
    // The failed open leaves an invalid handle: writes say so.
    EXPECT_EQ(app.WriteCMD(3, "\nQ\r", 3, 120), 6);
}

TEST_F(OpenClose, PortHeldByAnotherOpenerShowsTheAlreadyExistingText) {
    auto& pty = add_port("COM7", "\\Device\\ProlificSerial0");
    auto holder = platform::serial::SerialPort::open(pty.slave_path());
    ASSERT_NE(holder, nullptr);
    CCorvelApp app;
    EXPECT_EQ(app.Open("COM7"), 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0],
              "Error: 5 - Access is denied. The COM7 has already existing. Don't connect again.");
}

TEST_F(OpenClose, OtherFailuresAndLongTextsStayWithinTheBuffer) {
    std::string file = root_ + "/plain-file";
    std::ofstream(file) << "not a tty";
    CCorvelApp app;
    EXPECT_EQ(app.Open(file), 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Error: 1117 Failed to get the handle to the serial port: " + file);
    // An error without a conventional number shows the system's number and text.
    EXPECT_EQ(app.Open(root_), 0);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1], "Error: " + std::to_string(EISDIR) + " - " + std::strerror(EISDIR) +
                                ". Failed to get the handle to the serial port: " + root_);
    messages_.clear();

    // A long name of two-byte characters is cut at a character boundary.
    std::string long_name = "/dev/";
    for (int i = 0; i < 200; ++i) long_name += "\xC3\xA9";
    EXPECT_EQ(app.Open(long_name), 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_LE(messages_[0].size(), 255u);
    const unsigned char last = static_cast<unsigned char>(messages_[0].back());
    EXPECT_NE(last, 0xC3);  // never a lead byte without its continuation
}

TEST_F(OpenClose, OpenSetsTheReaderLineAndCloseReleasesThePort) {
    auto& pty = add_port("COM8", "\\Device\\ProlificSerial0");
    CCorvelApp app;
    EXPECT_EQ(app.Close(), 1);  // before any open: nothing to do
    ASSERT_NE(app.Open("\\\\.\\COM8"), 0);
    EXPECT_TRUE(messages_.empty());
    termios tio{};
    int fd = ::open(pty.slave_path().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&tio), B38400);
    EXPECT_EQ(tio.c_cflag & CSTOPB, 0u);
    // Held: a second opener is refused until Close.
    EXPECT_EQ(platform::serial::SerialPort::open(pty.slave_path()), nullptr);
    EXPECT_EQ(app.Close(), 1);
    EXPECT_NE(platform::serial::SerialPort::open(pty.slave_path()), nullptr);
}
