// Finding, authenticating and connecting the bridge, and disconnecting.
#include "bridge_fixture.h"
#include "hid_hold.h"
#include "platform/hid.h"
#include "platform/hid_virtual.h"
#include "platform/system.h"

using qub_bridge::Authentication;
using qub_bridge::BridgeConfig;

namespace {
BridgeConfig named(const std::string& name) {
    BridgeConfig c;
    c.name = name;
    return c;
}
}  // namespace

TEST_F(BridgeTest, NoBridgeIsNoDevice) {
    QubDevice& r = record();
    r.Handle = 1234;  // whatever the record held before
    EXPECT_EQ(ConnectQub(&r, 1), QUB_ERROR_NO_DEVICE);
    EXPECT_EQ(r.Handle, 0u);

    // Identifiers are compared whole: upper bits set match nothing.
    add_bridge();
    r.VendorId |= 0x10000;
    EXPECT_EQ(ConnectQub(&r, 1), QUB_ERROR_NO_DEVICE);
}

TEST_F(BridgeTest, ConnectFillsTheRecordAndKeepsNonZeroTimeouts) {
    BridgeConfig c;
    c.input_report_length = 300;  // only the low 8 bits are kept: 44
    c.output_report_length = 64;
    c.feature_report_length = 9;
    auto& bridge = add_bridge(c);
    QubDevice& fresh = record(0, 0);
    ASSERT_EQ(ConnectQub(&fresh, 1), QUB_OK);
    EXPECT_NE(fresh.Handle, 0u);
    EXPECT_NE(fresh.Handle, QUB_INVALID_HANDLE);
    EXPECT_EQ(fresh.ReadTimeout, 200u);
    EXPECT_EQ(fresh.WriteTimeout, 200u);
    EXPECT_EQ(fresh.InputReportLength, 300u & 0xFF);
    EXPECT_EQ(fresh.OutputReportLength, 64u);
    EXPECT_EQ(fresh.FeatureReportLength, 9u);
    EXPECT_TRUE(handles_become(bridge, 1));

    QubDevice& set = record(75, 1500);
    ASSERT_EQ(ConnectQub(&set, 1), QUB_OK);
    EXPECT_EQ(set.ReadTimeout, 75u);
    EXPECT_EQ(set.WriteTimeout, 1500u);
}

// Only a top-level collection of usage page 0x000C, usage 0x0001 is a
// bridge; another interface of the same device neither matches nor counts.
TEST_F(BridgeTest, OtherUsagesAreSkippedAndDoNotCountAsInstances) {
    BridgeConfig vendor_page = named("a-vendor");
    vendor_page.usage_page = 0xFF00;
    auto& other = add_bridge(vendor_page);
    BridgeConfig with_aux = named("b-bridge");
    with_aux.second_interface = true;
    auto& bridge = add_bridge(with_aux);

    QubDevice& r = record();
    ASSERT_EQ(ConnectQub(&r, 1), QUB_OK);
    EXPECT_TRUE(handles_become(bridge, 1));
    EXPECT_TRUE(handles_become(other, 0));  // looked at during the search, then closed
    QubDevice& second = record();
    EXPECT_EQ(ConnectQub(&second, 2), QUB_ERROR_NO_DEVICE);
}

TEST_F(BridgeTest, EqualBridgesAreChosenByInstance) {
    auto& first = add_bridge(named("bridge1"));
    auto& second = add_bridge(named("bridge2"));
    QubDevice& r2 = record();
    ASSERT_EQ(ConnectQub(&r2, 2), QUB_OK);
    EXPECT_TRUE(handles_become(second, 1));
    EXPECT_TRUE(handles_become(first, 0));
    QubDevice& r1 = record();
    ASSERT_EQ(ConnectQub(&r1, 1), QUB_OK);
    EXPECT_TRUE(handles_become(first, 1));
    EXPECT_NE(r1.Handle, r2.Handle);
    for (int instance : {0, 3, -1}) {
        QubDevice& none = record();
        EXPECT_EQ(ConnectQub(&none, instance), QUB_ERROR_NO_DEVICE) << instance;
    }
}

namespace {
class NoHandler : public platform::hid::VirtualDeviceHandler {
    void on_output_report(const uint8_t*, size_t) override {}
    bool on_set_feature(const uint8_t*, size_t) override { return false; }
    bool on_get_feature(std::vector<uint8_t>&) override { return false; }
};
}  // namespace

// A device of the bridge's identifiers whose report descriptor yields no
// capabilities is passed over like any other non-bridge interface; the
// search goes on to the bridge behind it.
TEST_F(BridgeTest, DeviceWithUnreadableCapabilitiesIsSkipped) {
    platform::hid::VirtualDeviceConfig broken;
    broken.name = "a-broken";  // listed before the bridge
    broken.vendor_id = qub_bridge::kDefaultVendorId;
    broken.product_id = qub_bridge::kDefaultProductId;
    broken.report_descriptor = {0xA1, 0x01, 0x26};  // a collection cut off inside an item
    NoHandler handler;
    auto device = platform::hid::VirtualDevice::create(broken, handler);
    ASSERT_TRUE(device);
    {
        platform::hid::DevicePtr dev(platform::hid::open(device->path()));
        ASSERT_TRUE(dev);
        platform::hid::PreparsedData preparsed;
        platform::hid::Capabilities caps;
        ASSERT_TRUE(platform::hid::get_preparsed_data(dev.get(), preparsed));
        ASSERT_FALSE(platform::hid::get_capabilities(preparsed, caps));
    }
    auto& bridge = add_bridge();
    QubDevice& r = record();
    EXPECT_EQ(ConnectQub(&r, 1), QUB_OK);
    EXPECT_TRUE(handles_become(bridge, 1));
}

// A bridge that fails the challenge leaves no session and no open handle.
TEST_F(BridgeTest, FailedAuthenticationLeavesNothingOpen) {
    struct Case {
        Authentication behaviour;
        uint32_t result;
    };
    const Case cases[] = {{Authentication::WrongAnswer, QUB_ERROR_AUTH_MISMATCH},
                          {Authentication::RefuseChallenge, QUB_ERROR_AUTH_SEND},
                          {Authentication::RefuseAnswer, QUB_ERROR_AUTH_READ}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        BridgeConfig config = named("fake" + std::to_string(++n));
        config.authentication = c.behaviour;
        auto& bridge = add_bridge(config);
        QubDevice& r = record();
        EXPECT_EQ(ConnectQub(&r, 1), c.result);
        EXPECT_EQ(r.Handle, 0u);
        EXPECT_TRUE(handles_become(bridge, 0));
        int got = -1;
        uint8_t byte;
        EXPECT_EQ(ReadData(&r, &byte, 1, &got), QUB_ERROR_INVALID_HANDLE);
        EXPECT_EQ(got, 0);
        bridge.unplug();
    }
}

TEST_F(BridgeTest, ReconnectReplacesTheLiveSession) {
    auto& bridge = add_bridge();
    QubDevice& old_record = connected();
    QubHandle old_handle = old_record.Handle;
    QubDevice& new_record = connected();
    EXPECT_NE(new_record.Handle, old_handle);
    // The replaced session is gone, and so is its handle.
    EXPECT_TRUE(handles_become(bridge, 1));
    uint8_t byte = 'x';
    int sent = -1;
    EXPECT_EQ(WriteData(&old_record, &byte, 1, &sent), QUB_ERROR_NO_DEVICE);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(DisconnectQub(&old_record), QUB_ERROR_NO_DEVICE);
    EXPECT_EQ(old_record.Handle, old_handle);
    // The new one works.
    ASSERT_EQ(WriteData(&new_record, &byte, 1, &sent), QUB_OK);
    int got = 0;
    uint8_t echo = 0;
    EXPECT_EQ(ReadData(&new_record, &echo, 1, &got), QUB_OK);
    EXPECT_EQ(echo, 'x');
}

TEST_F(BridgeTest, DisconnectResults) {
    auto& bridge = add_bridge();
    QubDevice& none = record();
    EXPECT_EQ(DisconnectQub(&none), QUB_OK);
    none.Handle = QUB_INVALID_HANDLE;
    EXPECT_EQ(DisconnectQub(&none), QUB_OK);
    EXPECT_EQ(none.Handle, QUB_INVALID_HANDLE);
    none.Handle = 0x7777;
    EXPECT_EQ(DisconnectQub(&none), QUB_ERROR_NO_DEVICE);
    EXPECT_EQ(none.Handle, 0x7777u);

    QubDevice& r = connected();
    EXPECT_TRUE(handles_become(bridge, 1));
    EXPECT_EQ(DisconnectQub(&r), QUB_OK);
    EXPECT_EQ(r.Handle, 0u);
    EXPECT_TRUE(handles_become(bridge, 0));
    EXPECT_EQ(DisconnectQub(&r), QUB_OK);
}

// An unplugged bridge leaves a stale session until the next connect or
// disconnect sweeps it away.
TEST_F(BridgeTest, UnpluggedBridgeIsSweptAtTheNextConnect) {
    auto& gone = add_bridge(named("gone"));
    QubDevice& stale = connected();
    gone.unplug();
    // Once the reader has seen the device go, the session is stale.
    int got = -1;
    uint8_t byte;
    EXPECT_EQ(ReadData(&stale, &byte, 1, &got), platform::error::kGenFailure);
    QubDevice& other = record();
    EXPECT_EQ(ConnectQub(&other, 1), QUB_ERROR_NO_DEVICE);
    EXPECT_EQ(ReadData(&stale, &byte, 1, &got), QUB_ERROR_NO_DEVICE);
    EXPECT_EQ(DisconnectQub(&stale), QUB_ERROR_NO_DEVICE);

    // Plugged in again, it connects as a new device.
    auto& back = add_bridge(named("gone"));
    EXPECT_EQ(ConnectQub(&other, 1), QUB_OK);
    EXPECT_TRUE(handles_become(back, 1));
}

TEST_F(BridgeTest, NullArgumentsAreRefused) {
    EXPECT_EQ(ConnectQub(nullptr, 1), QUB_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DisconnectQub(nullptr), QUB_ERROR_INVALID_PARAMETER);
    add_bridge();
    QubDevice& r = connected();
    int n = -1;
    EXPECT_EQ(ReadData(&r, nullptr, 5, &n), QUB_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(WriteData(&r, nullptr, 5, &n), QUB_ERROR_INVALID_PARAMETER);
    uint8_t b = 0;
    EXPECT_EQ(ReadData(&r, &b, -1, &n), QUB_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ReadData(&r, &b, 1, nullptr), QUB_ERROR_INVALID_PARAMETER);
}

// Two programs on one bridge would take each other's replies: while another
// program holds a bridge, connecting to it says so; a free one still connects.
TEST_F(BridgeTest, ABridgeHeldByAnotherProgramIsInUse) {
    auto& held = add_bridge(named("a-held"));
    add_bridge(named("b-free"));
    hid_test::OtherProgram other({held.path()});
    ASSERT_TRUE(other.holds());

    QubDevice& first = record();
    EXPECT_EQ(ConnectQub(&first, 1), QUB_ERROR_IN_USE);
    EXPECT_EQ(first.Handle, 0u);
    QubDevice& second = record();
    EXPECT_EQ(ConnectQub(&second, 2), QUB_OK);

    other.end();
    EXPECT_TRUE(hid_test::eventually([&] { return ConnectQub(&first, 1) == QUB_OK; }));
}
