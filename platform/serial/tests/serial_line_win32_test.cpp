// The Windows serial backend on a real line: under Wine, a COM port linked
// to the pty of the Linux uhf-reader-sim (scripts/wine-e2e.sh names it in
// UHF_TEST_COM_PORT; without it, as under plain ctest, the cases skip).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/serial_port.h"
#include "platform/system.h"

namespace {

using namespace platform::serial;
namespace err = platform::error;

struct SerialLineWin32 : ::testing::Test {
    std::string name;
    std::unique_ptr<SerialPort> port;

    void SetUp() override {
        const char* given = std::getenv("UHF_TEST_COM_PORT");
        if (!given || !*given) GTEST_SKIP() << "no COM port with a reader behind it";
        name = given;
        port = SerialPort::open(name);
        ASSERT_NE(port, nullptr) << platform::last_error();
        LineSettings s;
        s.baud = 38400;
        ASSERT_TRUE(port->set_settings(s));
    }

    // Sends the version command and reads the reply to its pause.
    std::string version() {
        EXPECT_EQ(port->write("\nV\r", 3), 3);
        Timeouts t;
        t.read_interval = 100;
        t.read_total_constant = 3000;
        EXPECT_TRUE(port->set_timeouts(t));
        char buf[64] = {};
        const long n = port->read(buf, sizeof buf);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }
};

TEST_F(SerialLineWin32, ARequestGetsItsReplyAt38400EightNOne) {
    LineSettings back;
    ASSERT_TRUE(port->get_settings(back));
    EXPECT_EQ(back.baud, 38400u);
    EXPECT_EQ(back.byte_size, 8);
    EXPECT_EQ(back.parity, Parity::None);
    EXPECT_EQ(back.stop_bits, StopBits::One);
    EXPECT_EQ(version(), "\nV1.00 UHF SIM\r\n");  // ends at the interval, not at the size
}

// XON/XOFF flow control comes with its characters (DC1, DC3), which the
// driver needs to take it; the line still carries the reply.
TEST_F(SerialLineWin32, XonXoffFlowControlIsTakenAndKept) {
    LineSettings s;
    s.baud = 38400;
    s.xon_xoff = true;
    ASSERT_TRUE(port->set_settings(s)) << platform::last_error();
    LineSettings back;
    ASSERT_TRUE(port->get_settings(back));
    EXPECT_TRUE(back.xon_xoff);
    EXPECT_EQ(version(), "\nV1.00 UHF SIM\r\n");
    s.xon_xoff = false;
    ASSERT_TRUE(port->set_settings(s));
    ASSERT_TRUE(port->get_settings(back));
    EXPECT_FALSE(back.xon_xoff);
}

TEST_F(SerialLineWin32, ASecondOpenerIsRefusedUntilTheFirstCloses) {
    EXPECT_EQ(SerialPort::open(name), nullptr);
    EXPECT_EQ(platform::last_error(), err::kAccessDenied);
    port->close();
    EXPECT_FALSE(port->is_open());
    EXPECT_EQ(port->read_available(nullptr, 1), -1);
    EXPECT_EQ(platform::last_error(), err::kInvalidHandle);
    EXPECT_NE(SerialPort::open(name), nullptr);
}

TEST_F(SerialLineWin32, ReadsAndWaitsEndAtTheirTimeOutsWithNothing) {
    Timeouts t;
    t.read_total_constant = 60;
    ASSERT_TRUE(port->set_timeouts(t));
    char b;
    const int64_t start = platform::monotonic_ms();
    EXPECT_EQ(port->read(&b, 1), 0);
    EXPECT_GE(platform::monotonic_ms() - start, 50);
    EXPECT_EQ(port->wait_readable(30), 0);
    EXPECT_EQ(port->bytes_waiting(), 0);
    EXPECT_EQ(port->read_available(&b, 1), 0);
}

TEST_F(SerialLineWin32, WaitingBytesAreSeenAndPurgeDropsThem) {
    ASSERT_EQ(port->write("\nV\r", 3), 3);
    ASSERT_EQ(port->wait_readable(3000), 1);
    platform::sleep_ms(200);  // the whole reply
    EXPECT_GT(port->bytes_waiting(), 0);
    ASSERT_TRUE(port->purge(true, false));
    EXPECT_EQ(port->bytes_waiting(), 0);
    EXPECT_EQ(version(), "\nV1.00 UHF SIM\r\n");  // nothing of the dropped reply
}

// A terminal reads on one thread and writes on another.
TEST_F(SerialLineWin32, AReadOnOneThreadTakesTheReplyToAWriteOnAnother) {
    Timeouts t;
    t.read_interval = 100;
    t.read_total_constant = 3000;
    ASSERT_TRUE(port->set_timeouts(t));
    std::string reply;
    std::thread reader([&] {
        char buf[64] = {};
        const long n = port->read(buf, sizeof buf);
        if (n > 0) reply.assign(buf, static_cast<size_t>(n));
    });
    platform::sleep_ms(50);  // the read waits first
    EXPECT_EQ(port->write("\nV\r", 3), 3);
    reader.join();
    EXPECT_EQ(reply, "\nV1.00 UHF SIM\r\n");
}

TEST_F(SerialLineWin32, CancelEndsAWaitWithoutLimitFromAnotherThread) {
    std::thread canceller([&] {
        platform::sleep_ms(100);
        port->cancel_pending();
    });
    EXPECT_EQ(port->wait_readable(-1), -1);
    EXPECT_EQ(platform::last_error(), err::kOperationAborted);
    canceller.join();
    char b;
    EXPECT_EQ(port->read(&b, 1), -1);  // and every later one
    EXPECT_EQ(platform::last_error(), err::kOperationAborted);
}

}  // namespace
