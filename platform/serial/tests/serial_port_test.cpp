// The serial layer against a real pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "platform/pty.h"
#include "platform/serial_port.h"
#include "platform/system.h"

using namespace platform::serial;
namespace err = platform::error;

namespace {

struct PtyFixture : ::testing::Test {
    std::unique_ptr<Pty> pty = Pty::create();
    void SetUp() override { ASSERT_NE(pty, nullptr); }
};

}  // namespace

TEST_F(PtyFixture, BytesPassUntouchedBothWays) {
    auto port = SerialPort::open(pty->slave_path());
    ASSERT_NE(port, nullptr) << platform::last_error();
    const char out[] = "\nR1,2,4\r";
    ASSERT_EQ(port->write(out, 8), 8);
    char seen[16] = {};
    long got = 0;
    for (int i = 0; i < 50 && got < 8; ++i) got += pty->read(seen + got, sizeof seen - got, 100);
    EXPECT_EQ(std::string(seen, got), std::string(out, 8));

    ASSERT_TRUE(pty->write_all("\nV1.0\r\n", 7));
    ASSERT_EQ(port->wait_readable(1000), 1);
    Timeouts t;
    t.read_interval = 20;
    t.read_total_constant = 300;
    ASSERT_TRUE(port->set_timeouts(t));
    char in[16] = {};
    EXPECT_EQ(port->read(in, sizeof in), 7);  // ends at the interval, not at the size
    EXPECT_EQ(std::string(in, 7), "\nV1.0\r\n");
}

TEST_F(PtyFixture, SettingsReadBackAsSet) {
    auto port = SerialPort::open(pty->slave_path());
    ASSERT_NE(port, nullptr);
    LineSettings s;
    s.baud = 38400;
    s.byte_size = 7;
    s.parity = Parity::Even;
    s.stop_bits = StopBits::Two;
    ASSERT_TRUE(port->set_settings(s));
    LineSettings back;
    ASSERT_TRUE(port->get_settings(back));
    EXPECT_EQ(back.baud, 38400u);
    EXPECT_EQ(back.byte_size, 7);
    EXPECT_EQ(back.parity, Parity::Even);
    EXPECT_EQ(back.stop_bits, StopBits::Two);
    for (uint32_t odd : {14400u, 128000u, 256000u}) {  // outside the classic table
        s.baud = odd;
        ASSERT_TRUE(port->set_settings(s)) << odd << " error " << platform::last_error();
        ASSERT_TRUE(port->get_settings(back));
        EXPECT_EQ(back.baud, odd);
        EXPECT_EQ(back.stop_bits, StopBits::Two);
    }
    s.baud = 0;
    EXPECT_FALSE(port->set_settings(s));
    EXPECT_EQ(platform::last_error(), err::kInvalidParameter);
}

TEST_F(PtyFixture, SecondOpenerIsRefusedUntilTheFirstCloses) {
    auto first = SerialPort::open(pty->slave_path());
    ASSERT_NE(first, nullptr);
    // The pty is not marked exclusive in the kernel: that mark would outlive
    // a client that was killed, since the simulator keeps the pty open.
    int excl = -1;
    ASSERT_EQ(ioctl(pty->master_fd(), TIOCGEXCL, &excl), 0);
    EXPECT_EQ(excl, 0);
    EXPECT_EQ(SerialPort::open(pty->slave_path()), nullptr);
    EXPECT_EQ(platform::last_error(), err::kAccessDenied);
    first->close();
    EXPECT_NE(SerialPort::open(pty->slave_path()), nullptr);
}

TEST(SerialPortOpen, MissingAndNonSerialDevicesFailWithTheirErrors) {
    EXPECT_EQ(SerialPort::open("/dev/does-not-exist-42"), nullptr);
    EXPECT_EQ(platform::last_error(), err::kFileNotFound);
    EXPECT_EQ(SerialPort::open("\\\\.\\NOSUCHPORT99"), nullptr);
    EXPECT_EQ(platform::last_error(), err::kFileNotFound);
    EXPECT_EQ(SerialPort::open("../../etc/passwd"), nullptr);
    EXPECT_EQ(platform::last_error(), err::kFileNotFound);
    EXPECT_EQ(SerialPort::open("/dev/null"), nullptr);
    EXPECT_EQ(platform::last_error(), err::kNotATty);
}

TEST_F(PtyFixture, ReadTimesOutWithNothingAndAClosedPortRefusesWork) {
    auto port = SerialPort::open(pty->slave_path());
    ASSERT_NE(port, nullptr);
    Timeouts t;
    t.read_total_constant = 50;
    port->set_timeouts(t);
    char b;
    int64_t start = platform::monotonic_ms();
    EXPECT_EQ(port->read(&b, 1), 0);
    EXPECT_GE(platform::monotonic_ms() - start, 50);
    EXPECT_EQ(port->wait_readable(0), 0);

    port->close();
    EXPECT_EQ(port->read(&b, 1), -1);
    EXPECT_EQ(platform::last_error(), err::kInvalidHandle);
    EXPECT_EQ(port->write("x", 1), -1);
}

TEST_F(PtyFixture, VanishingDeviceEndsWaitsAndReads) {
    auto port = SerialPort::open(pty->slave_path());
    ASSERT_NE(port, nullptr);
    Timeouts t;
    t.read_total_constant = 5000;
    port->set_timeouts(t);
    std::thread unplug([&] {
        platform::sleep_ms(50);
        pty->close();
    });
    char b;
    // An error, not the 0 of the time-out: the read ended because the line went.
    EXPECT_EQ(port->read(&b, 1), -1);
    EXPECT_EQ(platform::last_error(), err::kGenFailure);
    EXPECT_EQ(port->wait_readable(1000), -1);
    unplug.join();
}

TEST_F(PtyFixture, PurgeDropsWaitingInput) {
    auto port = SerialPort::open(pty->slave_path());
    ASSERT_NE(port, nullptr);
    pty->write_all("abc", 3);
    ASSERT_EQ(port->wait_readable(1000), 1);
    platform::sleep_ms(20);
    EXPECT_EQ(port->bytes_waiting(), 3);
    EXPECT_TRUE(port->purge(true, true));
    EXPECT_EQ(port->bytes_waiting(), 0);
}

TEST_F(PtyFixture, WriteGivesUpAtItsLimitWhenTheFarEndDoesNotRead) {
    auto port = SerialPort::open(pty->slave_path());
    ASSERT_NE(port, nullptr);
    std::string big(1 << 20, 'x');  // far more than the pty buffers
    long w = port->write_for(big.data(), big.size(), 100);
    EXPECT_GT(w, 0);
    EXPECT_LT(w, static_cast<long>(big.size()));
    EXPECT_EQ(platform::last_error(), err::kTimeout);
}

TEST_F(PtyFixture, APortOpensEmptyOfWhatCameWhileNobodyHeldIt) {
    ASSERT_TRUE(pty->write_all("stale", 5));
    platform::sleep_ms(20);
    auto port = SerialPort::open(pty->slave_path());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->bytes_waiting(), 0);
}

TEST_F(PtyFixture, CancelEndsAWriteTheLineNeverTakes) {
    auto port = SerialPort::open(pty->slave_path());
    ASSERT_NE(port, nullptr);
    // No write time-out, and nobody reads the far end.
    std::string big(1 << 20, 'x');
    long written = 0;
    std::thread writer([&] { written = port->write(big.data(), big.size()); });
    platform::sleep_ms(50);
    port->cancel_pending();
    writer.join();
    EXPECT_LT(written, static_cast<long>(big.size()));
    EXPECT_EQ(port->wait_readable(1000), -1);
    EXPECT_EQ(platform::last_error(), err::kOperationAborted);
}
