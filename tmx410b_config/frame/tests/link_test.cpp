// The link against the simulated reader, behind the simulated bridge and on a
// registered pty: connect, the exchange's capture rules and its failures, and
// the operations as the window and the command line run them.
#include <gtest/gtest.h>

#include <functional>

#include "hid_hold.h"
#include "platform/serial_port.h"
#include "tmx/frame/factory_settings.h"
#include "tmx/frame/link.h"
#include "tmx/frame/operations.h"
#include "tmx_reader/tmx_reader_sim.h"
#include "uhf_test/support.h"

namespace tmx {
namespace {

class TestHost : public LinkHost {
  public:
    std::string port = kUsbPortName;
    std::string baud = "115200";
    std::vector<std::string> statuses;
    std::vector<RequestText> requests;
    std::vector<ReplyText> replies;
    ModelEnabling enabling;
    std::function<void()> on_pump;
    std::string port_text() const override { return port; }
    void pump() override {
        if (on_pump) on_pump();
    }
    std::string baud_text() const override { return baud; }
    void status_shown(const std::string& text) override { statuses.push_back(text); }
    void request_shown(const RequestText& r) override { requests.push_back(r); }
    void reply_shown(const ReplyText& r) override { replies.push_back(r); }
    void model_applied(const ModelEnabling& e) override { enabling = e; }
};

struct LinkCase {
    tmx_reader::Transport transport;
    const char* name;
};

class LinkTest : public ::testing::TestWithParam<LinkCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        tmx_reader::SimOptions o;
        o.transport = GetParam().transport;
        sim_ = std::make_unique<tmx_reader::TmxReaderSim>(o);
        std::string error;
        ASSERT_TRUE(sim_->start(&error)) << error;
        host_.port = usb() ? kUsbPortName : sim_->port_name();
        link_ = std::make_unique<TmxLink>(host_);
    }
    void TearDown() override {
        link_.reset();
        sim_.reset();
    }
    bool usb() const { return GetParam().transport == tmx_reader::Transport::Usb; }
    tmx_reader::TmxReaderDevice& reader() { return sim_->device(); }

    uhf_test::Watchdog watchdog_{std::chrono::seconds(60)};
    uhf_test::PrivateDeviceFolders folders_{"tmx-link"};
    std::unique_ptr<tmx_reader::TmxReaderSim> sim_;
    TestHost host_;
    std::unique_ptr<TmxLink> link_;
};

TEST_P(LinkTest, ConnectReadsVersionAndIdentifier) {
    ASSERT_TRUE(link_->connect());
    EXPECT_TRUE(link_->connected());
    EXPECT_EQ(link_->version().text, reader().version_text());
    EXPECT_EQ(link_->version().firmware, 0x0172u);
    ASSERT_GE(host_.statuses.size(), 2u);
    EXPECT_EQ(host_.statuses.front(), kConnected);
    const std::string v = reader().version_text();
    EXPECT_EQ(host_.statuses.back(), usb() ? "Connected : " + v + "  (00001234)"
                                           : "Connected : " + v + "  (TMX410B2-00001234)");
    EXPECT_TRUE(host_.enabling.page_control);
    EXPECT_TRUE(host_.enabling.card_page);
    EXPECT_TRUE(host_.enabling.uid_shift_bit);
}

TEST_P(LinkTest, SettingsRoundTripReachTheReader) {
    ASSERT_TRUE(link_->connect());
    ReadMode mode = kFactorySettings.read_mode;
    mode.check_uid = true;
    mode.scan_time = 7;
    auto back = ops::set_read_mode(*link_, mode);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->scan_time, 7);
    EXPECT_TRUE(back->check_uid);
    const Bytes block = reader().block();
    EXPECT_EQ(block[2], 0xE3);
    EXPECT_EQ(block[3], 7);

    ops::set_power(*link_, 5);
    EXPECT_EQ(reader().power_index(), 5);
    EXPECT_EQ(ops::get_power(*link_), 5);

    // The auto-read switch writes one value under length 4: six-byte reply.
    auto flags = ops::set_auto_read(*link_, auto_read_flags(false, true, true, true));
    ASSERT_TRUE(flags);
    EXPECT_EQ(*flags, 0x43);
    EXPECT_EQ(reader().block()[2], 0x43);

    ops::ReadPageSettings page;
    page.range = {2, 6, 3};
    page.read.byte_max = 12;
    auto values = ops::set_read_page(*link_, page);
    EXPECT_TRUE(values.ok);
    EXPECT_EQ(reader().block()[21], 2);
    EXPECT_EQ(reader().block()[23], 3);
    EXPECT_EQ(reader().block()[16], 12);
}

TEST_P(LinkTest, TagMemoryReadAndWrite) {
    ASSERT_TRUE(link_->connect());
    ASSERT_TRUE(ops::uhf_write(*link_, 3, 1, 2, "CAFE"));  // padded to 8 characters
    EXPECT_EQ(reader().tag_bank(3).substr(4, 8), "CAFE0000");
    EXPECT_EQ(ops::uhf_read(*link_, 3, 1, 2), "CAFE0000");
    EXPECT_FALSE(ops::uhf_write(*link_, 2, 0, 1, "FFFF"));  // TID refuses
}

TEST_P(LinkTest, NoiseBeforeStxIsDropped) {
    ASSERT_TRUE(link_->connect());
    reader().set_fault(tmx_reader::Fault::NoiseBeforeStx);
    if (!usb()) {
        // On the serial line the capture starts at the first 0x02.
        ASSERT_TRUE(link_->exchange(frame(ins::kVersion), kVersionReplyLength));
        EXPECT_EQ(link_->reply().count, kVersionReplyLength);
        EXPECT_EQ(link_->reply().data_text(0, 20), reader().version_text());
    } else {
        // Over HID a reply must begin with 0x02.
        EXPECT_FALSE(link_->exchange(frame(ins::kVersion), kVersionReplyLength));
    }
}

TEST_P(LinkTest, UnsizedExchangeTakesAReplySplitByAPause) {
    ASSERT_TRUE(link_->connect());
    reader().set_fault(tmx_reader::Fault::SplitReply);
    link_->set_timeouts(400);
    ASSERT_TRUE(link_->exchange(frame(ins::kVersion), 0));
    if (!usb()) {
        EXPECT_EQ(link_->reply().count, kVersionReplyLength);
    }
    EXPECT_EQ(host_.replies.back().ins, "A1");
}

TEST_P(LinkTest, BadRepliesFailAndSayWhy) {
    ASSERT_TRUE(link_->connect());
    struct Case {
        tmx_reader::Fault fault;
        bool exchange_ok_usb, exchange_ok_serial;
        LinkFailure failure;
    } cases[] = {
        {tmx_reader::Fault::Silence, false, false, LinkFailure::NoReply},
        {tmx_reader::Fault::ShortReply, false, false, LinkFailure::NoReply},
        // A reply to another instruction is nobody's reply on either transport.
        {tmx_reader::Fault::OtherIns, false, false, LinkFailure::WrongReply},
        // STA 0x10 fails the exchange over HID; the serial transport leaves
        // it to the caller, and both say it was refused.
        {tmx_reader::Fault::StaFailed, false, true, LinkFailure::Refused},
    };
    link_->set_timeouts(150);
    for (const auto& c : cases) {
        SCOPED_TRACE(tmx_reader::fault_name(c.fault));
        reader().set_fault(c.fault);
        const bool ok = link_->exchange(config_read_frame(0, 2), 7);
        EXPECT_EQ(ok, usb() ? c.exchange_ok_usb : c.exchange_ok_serial);
        EXPECT_EQ(link_->failure(), c.failure);
        EXPECT_FALSE(ops::get_usb_mode(*link_));
        EXPECT_EQ(link_->failure(), c.failure);
        if (usb()) link_->set_timeouts(150);
    }
    reader().set_fault(tmx_reader::Fault::None);
    EXPECT_TRUE(ops::get_usb_mode(*link_));
    EXPECT_EQ(link_->failure(), LinkFailure::None);
}

// The version reply is checked like every other: a reader that echoes
// another INS or refuses is not connected to.
TEST_P(LinkTest, TheVersionReplyIsCheckedToo) {
    for (auto fault : {tmx_reader::Fault::OtherIns, tmx_reader::Fault::StaFailed}) {
        SCOPED_TRACE(tmx_reader::fault_name(fault));
        reader().set_fault(fault);
        link_->disconnect();
        link_->clear_connected();
        host_.statuses.clear();
        EXPECT_FALSE(link_->connect());
        EXPECT_EQ(host_.statuses.back(), kNoConnect);
        EXPECT_EQ(link_->failure(), fault == tmx_reader::Fault::OtherIns ? LinkFailure::WrongReply
                                                                         : LinkFailure::Refused);
    }
}

// Tag data that is not hex digits is not shown as data.
TEST_P(LinkTest, TagDataThatIsNotHexIsMalformed) {
    ASSERT_TRUE(link_->connect());
    reader().set_fault(tmx_reader::Fault::GarbledData);
    EXPECT_FALSE(ops::uhf_read(*link_, 1, 0, 2));
    EXPECT_EQ(link_->failure(), LinkFailure::Malformed);
    EXPECT_FALSE(ops::get_power(*link_));
    EXPECT_EQ(link_->failure(), LinkFailure::Malformed);
    EXPECT_STREQ(failure_text(LinkFailure::Malformed), "the reader sent malformed data");
    reader().set_fault(tmx_reader::Fault::None);
    EXPECT_TRUE(ops::uhf_read(*link_, 1, 0, 2));
}

// A version that is no text is malformed, and never reaches the status line.
TEST_P(LinkTest, AVersionThatIsNoTextIsMalformed) {
    reader().set_fault(tmx_reader::Fault::GarbledData);
    host_.statuses.clear();
    EXPECT_FALSE(link_->connect());
    EXPECT_EQ(link_->failure(), LinkFailure::Malformed);
    ASSERT_FALSE(host_.statuses.empty());
    EXPECT_EQ(host_.statuses.back(), kNoConnect);
    for (const std::string& status : host_.statuses)
        EXPECT_EQ(status.find('\x1b'), std::string::npos) << status;
    reader().set_fault(tmx_reader::Fault::None);
    EXPECT_TRUE(link_->connect());
}

// Two programs on one bridge or port would take each other's replies: the
// second is told the reader is in use.
TEST_P(LinkTest, ABridgeHeldByAnotherProgramIsInUse) {
    if (!usb()) {
        auto holder = platform::serial::SerialPort::open(sim_->port_name());
        ASSERT_TRUE(holder);
        EXPECT_FALSE(link_->connect());
        EXPECT_EQ(link_->failure(), LinkFailure::InUse);
        holder.reset();
        EXPECT_TRUE(link_->connect());
        return;
    }
    hid_test::OtherProgram other({sim_->path()});
    ASSERT_TRUE(other.holds());
    EXPECT_FALSE(link_->connect());
    EXPECT_EQ(link_->failure(), LinkFailure::InUse);
    EXPECT_EQ(host_.statuses.back(), kNoConnect);
    EXPECT_STREQ(failure_text(LinkFailure::InUse), "the reader is in use by another program");
    other.end();
    EXPECT_TRUE(uhf_test::eventually([&] { return link_->connect(); }));
}

// A console frame of STX alone carries no INS; a reply that arrives for it
// anyway must not be matched against a byte the request does not have.
TEST_P(LinkTest, AFrameWithoutInsFailsWhateverArrives) {
    if (!usb()) GTEST_SKIP() << "a reply put into the bridge's input reports";
    ASSERT_TRUE(link_->connect());
    bool injected = false;
    host_.on_pump = [&] {
        if (injected || host_.requests.empty() || host_.requests.back().full != "02 ") return;
        injected = true;
        Bytes reply = frame(ins::kVersion, {kStaOk});
        reply.resize(kVersionReplyLength, 'V');
        reply.insert(reply.begin(), static_cast<uint8_t>(reply.size()));
        reply.resize(64, 0);
        sim_->bridge()->inject_input_report(reply);
    };
    link_->set_timeouts(200);
    EXPECT_FALSE(link_->exchange(Bytes{kStx}, 0));
    EXPECT_TRUE(injected);
    host_.on_pump = nullptr;
    EXPECT_TRUE(ops::get_usb_mode(*link_));
}

TEST_P(LinkTest, RebootThenTheNextCommandReconnects) {
    ASSERT_TRUE(link_->connect());
    ops::reboot(*link_);
    EXPECT_EQ(reader().reboots(), 1);
    if (usb()) {
        EXPECT_FALSE(link_->connected());
    }
    EXPECT_TRUE(ops::get_uart(*link_).has_value());
}

TEST_P(LinkTest, AReplugOfTheBridgeIsBridgedByOneReconnect) {
    if (!usb()) GTEST_SKIP() << "the HID transport's retry";
    ASSERT_TRUE(link_->connect());
    sim_->stop();  // the session's handle goes stale
    std::string error;
    ASSERT_TRUE(sim_->start(&error)) << error;
    // The write fails on the old handle; the link connects again and sends once more.
    EXPECT_EQ(ops::get_uart(*link_), 9);
    EXPECT_TRUE(link_->connected());
    EXPECT_EQ(host_.statuses.back().rfind("Connected : ", 0), 0u);
}

// A port that opened but got no version stays open until the next connect,
// which closes it before it opens it again: a port is never held twice.
TEST_P(LinkTest, AConnectAfterASilentReaderOpensThePortAfresh) {
    reader().set_fault(tmx_reader::Fault::Silence);
    link_->set_timeouts(150);
    EXPECT_FALSE(link_->connect());
    EXPECT_EQ(link_->failure(), LinkFailure::NoReply);
    reader().set_fault(tmx_reader::Fault::None);
    if (usb()) {
        link_->disconnect();
        link_->clear_connected();
    }
    EXPECT_TRUE(link_->connect());
    EXPECT_EQ(link_->version().text, reader().version_text());
}

TEST_P(LinkTest, FactoryDefaultsRestoreTheBlock) {
    ASSERT_TRUE(link_->connect());
    reader().set_block(6, {3});
    EXPECT_TRUE(ops::factory_defaults(*link_));
    EXPECT_EQ(reader().block(), tmx_reader::factory_block());
}

INSTANTIATE_TEST_SUITE_P(Transports, LinkTest,
                         ::testing::Values(LinkCase{tmx_reader::Transport::Usb, "Usb"},
                                           LinkCase{tmx_reader::Transport::Serial, "Serial"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LinkWithoutReader, UsbFailsWithNoConnect) {
    uhf_test::PrivateDeviceFolders folders("tmx-none");
    TestHost host;
    TmxLink link(host);
    EXPECT_FALSE(link.connect());
    EXPECT_EQ(host.statuses, std::vector<std::string>{kNoConnect});
    EXPECT_EQ(link.failure(), LinkFailure::NoReader);
}

TEST(LinkWithoutReader, SerialPortThatDoesNotOpenKeepsTheStatus) {
    uhf_test::PrivateDeviceFolders folders("tmx-none");
    TestHost host;
    host.port = "COM99";
    TmxLink link(host);
    EXPECT_FALSE(link.connect());
    EXPECT_TRUE(host.statuses.empty());
}

}  // namespace
}  // namespace tmx
