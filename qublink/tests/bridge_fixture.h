// Fixture of the end-to-end tests: simulated bridges in a private runtime
// directory, QubDevice records that are disconnected after each test, and a
// watchdog so that a hang fails the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hid_test_support.h"
#include "qub_bridge/qub_bridge.h"
#include "qublink/qublink.h"
#include "qublink/qublink_diagnostics.h"

class BridgeTest : public ::testing::Test {
  protected:
    ~BridgeTest() override {
        for (QubDevice* record : records_) DisconnectQub(record);
    }

    qub_bridge::QubBridge& add_bridge(
        qub_bridge::BridgeConfig config = {},
        std::unique_ptr<qub_bridge::ByteStreamDevice> device = nullptr) {
        if (!device) device = std::make_unique<qub_bridge::EchoDevice>();
        auto bridge = qub_bridge::QubBridge::create(config, std::move(device));
        EXPECT_TRUE(bridge) << "bridge " << config.name << " not registered";
        bridges_.push_back(std::move(bridge));
        return *bridges_.back();
    }

    // A record for the default bridge identifiers, disconnected at the end.
    QubDevice& record(uint32_t read_timeout = 0, uint32_t write_timeout = 0) {
        auto r = std::make_unique<QubDevice>();
        *r = QubDevice{qub_bridge::kDefaultVendorId,
                       qub_bridge::kDefaultProductId,
                       read_timeout,
                       write_timeout,
                       0,
                       0,
                       0,
                       0};
        owned_.push_back(std::move(r));
        records_.push_back(owned_.back().get());
        return *owned_.back();
    }

    QubDevice& connected(int instance = 1, uint32_t read_timeout = 500,
                         uint32_t write_timeout = 500) {
        QubDevice& r = record(read_timeout, write_timeout);
        EXPECT_EQ(ConnectQub(&r, instance), QUB_OK);
        return r;
    }

    static QubTransferCounters counters(QubDevice& r) {
        QubTransferCounters c{};
        EXPECT_EQ(QubGetTransferCounters(&r, &c), QUB_OK);
        return c;
    }

    static bool handles_become(const qub_bridge::QubBridge& bridge, size_t n) {
        return hid_test::eventually([&] { return bridge.open_handles() == n; });
    }

    hid_test::Watchdog watchdog_{std::chrono::seconds(60), "qublink test"};
    hid_test::PrivateRuntimeDir runtime_;
    std::vector<std::unique_ptr<qub_bridge::QubBridge>> bridges_;
    std::vector<std::unique_ptr<QubDevice>> owned_;
    std::vector<QubDevice*> records_;
};
