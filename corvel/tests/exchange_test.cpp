// Exchanges against a pty whose far end the test plays by hand.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "corvel_fixture.h"
#include "platform/system.h"
#include "uhf_test/support.h"

class Exchange : public CorvelFixture {
  protected:
    void SetUp() override {
        CorvelFixture::SetUp();
        line_ = &add_port("COM3", "\\Device\\ProlificSerial0");
        ASSERT_NE(app_.Open("\\\\.\\COM3"), 0);
        m_bGetOverResultWait = 1;
    }
    platform::serial::Pty* line_ = nullptr;
    CCorvelApp app_;
};

TEST_F(Exchange, RepliesLandInTheSlotOfTheirType) {
    CCorvelApp other;
    line_->write_all("\nQ3000E2001234\r\n", 16);
    std::string reply;
    ASSERT_EQ(app_.ReadCMD(7, reply, 160), 1);
    EXPECT_EQ(reply, "\nQ3000E2001234\r\n");
    EXPECT_EQ(app_.GetCMDData(7), reply);
    EXPECT_EQ(app_.GetCMDData(255), reply);  // one command slot for 3 to 10 and 255
    EXPECT_EQ(other.GetCMDData(7), "");      // per instance

    line_->write_all("\nV1.00\r\n", 8);
    ASSERT_EQ(other.ReadCMD(1, reply, 160), 1);
    EXPECT_EQ(app_.GetCMDData(1), "\nV1.00\r\n");  // module-wide
    EXPECT_EQ(other.GetCMDData(1), "\nV1.00\r\n");

    line_->write_all("\nM1\r\n", 5);
    ASSERT_EQ(app_.ReadCMD(16, reply, 160), 1);
    EXPECT_EQ(app_.GetCMDData(16), "\nM1\r\n");
    EXPECT_EQ(app_.GetCMDData(0), "");
    EXPECT_EQ(app_.GetCMDData(17), "");

    std::string v = "\nV\r\n", early = "V\nV\r\n", late = "\nxV\r\n";
    EXPECT_EQ(app_.SetCMDData(1, v), 1);
    EXPECT_EQ(app_.SetCMDData(1, early), 0);
    EXPECT_EQ(app_.SetCMDData(1, late), 0);
    EXPECT_EQ(app_.SetCMDData(99, v), 1);
}

TEST_F(Exchange, VersionReplyFailingTheTestIsStillAReply) {
    line_->write_all("\nX1.0\r\n", 7);
    std::string reply;
    EXPECT_EQ(app_.ReadCMD(1, reply, 160), 1);
    EXPECT_EQ(app_.GetCMDData(1), "\nX1.0\r\n");
}

TEST_F(Exchange, SilenceTimesOutWithAnEmptyReplyAndUntouchedSlots) {
    std::string seed = "\nold\r\n";
    app_.SetCMDData(4, seed);
    std::string reply = "junk";
    const int64_t start = platform::monotonic_ms();
    EXPECT_EQ(app_.ReadCMD(4, reply, 100), 0);
    EXPECT_GE(platform::monotonic_ms() - start, 100);
    EXPECT_TRUE(reply.empty());
    EXPECT_EQ(app_.GetCMDData(4), seed);
}

TEST_F(Exchange, WriteReachesTheLineAndAStuckLineTimesOut) {
    EXPECT_EQ(app_.WriteCMD(3, "\nR1,2,4\r", 8, 120), 0);
    char seen[16] = {};
    long got = 0;
    for (int i = 0; i < 20 && got < 8; ++i) got += line_->read(seen + got, sizeof seen - got, 50);
    EXPECT_EQ(std::string(seen, got), "\nR1,2,4\r");

    // Nobody reads the far end: a megabyte cannot leave within 100 ms.
    std::string big(1 << 20, 'x');
    EXPECT_EQ(app_.WriteCMD(3, big.data(), static_cast<int>(big.size()), 100), -1);
}

TEST_F(Exchange, AReplyEndsAtTheFirstGapOfAboutTwoHundredTenMilliseconds) {
    std::thread far_end([this] {
        line_->write_all("\nR12", 4);
        platform::sleep_ms(80);  // shorter than the gap: same reply
        line_->write_all("34\r\n", 4);
        platform::sleep_ms(450);  // longer than the gap: a new reply
        line_->write_all("\nZ\r\n", 4);
    });
    std::string first, second;
    EXPECT_EQ(app_.ReadCMD(4, first, 160), 1);
    EXPECT_EQ(first, "\nR1234\r\n");
    EXPECT_EQ(CorvelGetReplyState(), kCorvelReplyEnded);
    EXPECT_EQ(app_.ReadCMD(5, second, 640), 1);
    EXPECT_EQ(second, "\nZ\r\n");
    far_end.join();
    EXPECT_EQ(app_.ReadCMD(5, second, 50), 0);
    EXPECT_EQ(CorvelGetReplyState(), kCorvelReplyNone);
}

TEST_F(Exchange, AReplyWhosePortVanishesIsLostNotEnded) {
    std::thread far_end([this] {
        line_->write_all("\nU3000E2001234\r\nU30", 19);
        platform::sleep_ms(50);
        line_->close();  // unplugged in the middle of the reply
    });
    std::string reply;
    EXPECT_EQ(app_.ReadCMD(3, reply, 160), 1);
    far_end.join();
    EXPECT_EQ(reply, "\nU3000E2001234\r\nU30");
    EXPECT_EQ(CorvelGetReplyState(), kCorvelReplyLost);
}

TEST(ReplyBound, HoldsTenThousandTagRecordsAndTheirTimeOnTheLine) {
    // A 96-bit EPC's record: "U", PC and EPC as 28 hex digits, CR LF.
    constexpr size_t record = 1 + 28 + 2;
    static_assert(CCorvelApp::kMaxReplyBytes >= 10000 * record);
    // Bytes of 10 bits each at the line speed.
    static_assert(CCorvelApp::kMaxReplyMs >=
                  CCorvelApp::kMaxReplyBytes * 10 * 1000 / CCorvelApp::kLineBaud);
}

TEST_F(Exchange, WithoutTheWaitFlagAReplyEndsAtTheFirstMissingByte) {
    m_bGetOverResultWait = 0;
    std::thread far_end([this] {
        line_->write_all("\nAB", 3);
        platform::sleep_ms(100);
        line_->write_all("CD\r\n", 4);
    });
    std::string reply;
    EXPECT_EQ(app_.ReadCMD(3, reply, 160), 1);
    EXPECT_EQ(reply.substr(0, 1), "\n");
    EXPECT_EQ(reply.find("CD"), std::string::npos);
    far_end.join();
}

TEST_F(Exchange, AFloodingLineStillEndsTheReply) {
    // The far end writes without blocking, so it can stop whenever the test
    // says so, even once nobody reads the line any more.
    const int master = line_->master_fd();
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        const std::string chunk(256, 'U');
        while (!stop) {
            if (::write(master, chunk.data(), chunk.size()) < 0) platform::sleep_ms(1);
        }
    });
    std::string reply;
    EXPECT_EQ(app_.ReadCMD(9, reply, 160), 1);
    stop = true;
    flood.join();
    EXPECT_GT(reply.size(), 0u);
    EXPECT_LE(reply.size(), CCorvelApp::kMaxReplyBytes);
    EXPECT_EQ(CorvelGetReplyState(), kCorvelReplyCut);
}

TEST_F(Exchange, NothingOfACutReplyReachesTheNextCommand) {
    // A flood three times the cap, then a proper answer to the next command.
    // The far end writes without blocking, so that it can give up once the
    // test is over even when nobody reads the line.
    const int master = line_->master_fd();
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::atomic<bool> done{false};
    std::thread far_end([&] {
        const std::string chunk(1024, 'U');
        for (size_t sent = 0; sent < 3 * CCorvelApp::kMaxReplyBytes && !done;) {
            const ssize_t n = ::write(master, chunk.data(), chunk.size());
            if (n > 0) {
                sent += static_cast<size_t>(n);
            } else {
                platform::sleep_ms(1);
            }
        }
        std::string command;
        char c = 0;
        while (!done && command.find('\r') == std::string::npos) {
            if (line_->read(&c, 1, 50) == 1) command += c;
        }
        if (command == "\nV\r") ::write(master, "\nV1.00\r\n", 8);
    });
    std::string reply;
    ASSERT_EQ(app_.ReadCMD(9, reply, 160), 1);
    EXPECT_EQ(reply.find_first_not_of('U'), std::string::npos);  // cut, not ended by the line
    EXPECT_EQ(app_.WriteCMD(1, "\nV\r", 3, 120), 0);
    EXPECT_EQ(app_.ReadCMD(1, reply, 640), 1);
    EXPECT_EQ(reply.size(), 8u);
    EXPECT_EQ(reply.substr(0, 16), "\nV1.00\r\n");
    done = true;
    far_end.join();
}

TEST_F(Exchange, BytesLeftBeforeACommandAreNotItsReply) {
    // A late answer to an earlier command lies in the port.
    line_->write_all("\nQ3000E2001234\r\n", 16);
    const int probe = ::open(line_->slave_path().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    EXPECT_TRUE(uhf_test::eventually([&] {
        int waiting = 0;
        return ::ioctl(probe, FIONREAD, &waiting) == 0 && waiting == 16;
    }));
    ::close(probe);
    EXPECT_EQ(app_.WriteCMD(4, "\nR1,2,4\r", 8, 120), 0);
    char seen[16] = {};
    long got = 0;
    for (int i = 0; i < 20 && got < 8; ++i) got += line_->read(seen + got, sizeof seen - got, 50);
    std::string reply;
    EXPECT_EQ(app_.ReadCMD(4, reply, 100), 0);
    line_->write_all("\nR1234\r\n", 8);
    ASSERT_EQ(app_.ReadCMD(4, reply, 160), 1);
    EXPECT_EQ(reply, "\nR1234\r\n");
}

TEST_F(Exchange, ClosedPortRefusesToArmAndClearsTheConnectFlag) {
    m_bConnectFlag = 1;
    app_.Close();
    EXPECT_EQ(app_.WriteCMD(3, "\nQ\r", 3, 120), 0);  // refused, reported as handed over
    std::string reply;
    EXPECT_EQ(app_.ReadCMD(3, reply, 100), 0);
    EXPECT_EQ(m_bConnectFlag, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0],
              "Error: 6. Set communications event mask fail.\r\nPlease restart the Tesvor "
              "Utility.exe");
}

TEST(NeverOpened, WritesAreHandedOverAndReadsTimeOut) {
    // A fresh process, so that the library has never opened a port.
    EXPECT_EXIT(
        {
            CCorvelApp app;
            std::string reply;
            bool ok = app.WriteCMD(3, "\nQ\r", 3, 120) == 0 && app.ReadCMD(3, reply, 50) == 0 &&
                      reply.empty();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
