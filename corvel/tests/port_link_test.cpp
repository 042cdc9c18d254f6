// CorvelPort: a link on a port of its own, beside the module-wide one, for
// one reader among several.
#include <thread>

#include "corvel/corvel_port.h"
#include "corvel_fixture.h"
#include "platform/system.h"

class PortLink : public CorvelFixture {
  protected:
    void SetUp() override {
        CorvelFixture::SetUp();
        shared_line_ = &add_port("COM3", "\\Device\\ProlificSerial0");
        own_line_ = &add_port("COM4", "\\Device\\ProlificSerial1");
    }
    platform::serial::Pty* shared_line_ = nullptr;
    platform::serial::Pty* own_line_ = nullptr;
};

TEST_F(PortLink, ExchangesOnItsOwnPortAndLeavesTheSharedOneAlone) {
    CCorvelApp app;
    ASSERT_NE(app.Open("\\\\.\\COM3"), 0);
    m_bGetOverResultWait = 1;
    m_bConnectFlag = 1;
    CorvelPort link;
    ASSERT_TRUE(link.Open("COM4")) << link.Error();

    ASSERT_EQ(link.WriteCMD("\nU\r", 3, 120), 0);
    char sent[8] = {};
    EXPECT_EQ(own_line_->read(sent, 3, 500), 3);
    EXPECT_EQ(std::string(sent, 3), "\nU\r");
    own_line_->write_all("\nU3000E2001234\r\n", 16);
    shared_line_->write_all("\nV1.00\r\n", 8);
    std::string reply;
    ASSERT_EQ(link.ReadCMD(reply, 160), 1);
    EXPECT_EQ(reply, "\nU3000E2001234\r\n");
    EXPECT_EQ(link.ReplyState(), kCorvelReplyEnded);

    // The shared port still has its own reply, and no slot took the other.
    ASSERT_EQ(app.ReadCMD(1, reply, 160), 1);
    EXPECT_EQ(reply, "\nV1.00\r\n");
    EXPECT_EQ(app.GetCMDData(3), "");
}

TEST_F(PortLink, AFarEndGoneIsLostWithoutAMessageOrTheSharedFlag) {
    m_bConnectFlag = 1;
    CorvelPort link;
    ASSERT_TRUE(link.Open("COM4")) << link.Error();
    std::thread far_end([this] {
        own_line_->write_all("\nU3000E2001234\r\nU30", 19);
        platform::sleep_ms(50);
        own_line_->close();
    });
    std::string reply;
    EXPECT_EQ(link.ReadCMD(reply, 160), 1);
    far_end.join();
    EXPECT_EQ(link.ReplyState(), kCorvelReplyLost);
    // The next read cannot wait on a port that is gone.
    EXPECT_EQ(link.ReadCMD(reply, 160), 0);
    EXPECT_EQ(link.ReplyState(), kCorvelReplyLost);
    EXPECT_FALSE(link.CheckVersion());
    EXPECT_EQ(m_bConnectFlag, 1);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(PortLink, AFailedOpenSaysWhyInsteadOfShowingIt) {
    CorvelPort link;
    EXPECT_FALSE(link.Open("COM9"));
    EXPECT_NE(link.Error().find("COM9 doesn't exist"), std::string::npos) << link.Error();
    EXPECT_EQ(link.WriteCMD("\nV\r", 3, 120), 6);

    CorvelPort first, second;
    ASSERT_TRUE(first.Open("COM4"));
    EXPECT_FALSE(second.Open("COM4"));  // held by the first
    EXPECT_NE(second.Error().find("has already existing"), std::string::npos) << second.Error();
    EXPECT_TRUE(messages_.empty());
}
