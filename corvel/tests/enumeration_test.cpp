#include "corvel_fixture.h"

using Enumeration = CorvelFixture;

TEST_F(Enumeration, NoPortsGivesAnEmptyListAndNoCount) {
    CCorvelApp app;
    CStringArray ports{"stale"};
    EXPECT_EQ(app.GetSerialPort(1, ports), 0u);
    EXPECT_TRUE(ports.empty());
    EXPECT_EQ(app.m_nEnumIndex, 1);
}

TEST_F(Enumeration, TheFilterWantsTheBridgeMakerAtPositionEight) {
    add_port("COM3", "\\Device\\ProlificSerial0");
    add_port("COM4", "\\Device\\Serial1Prolific");  // maker elsewhere
    add_port("COM5", "\\Device\\Prolific");         // maker and nothing after it
    add_port("COM6", "Prolific");                   // too short for the prefix
    CCorvelApp app;
    CStringArray ports;
    ASSERT_EQ(app.GetSerialPort(1, ports), 2u);
    EXPECT_EQ(ports, (CStringArray{"COM3", "COM4", "COM5", "COM6"}));
    EXPECT_EQ(ports[app.GetCOMIndex(0)], "COM3");
    EXPECT_EQ(ports[app.GetCOMIndex(1)], "COM5");
    EXPECT_EQ(app.m_nOtherIndex[0], 1);
    EXPECT_EQ(app.m_nOtherIndex[1], 3);
    EXPECT_EQ(app.m_nEnumIndex, 5);

    // Without the filter every port is indexed, in map order.
    EXPECT_EQ(app.GetSerialPort(0, ports), 4u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(app.GetCOMIndex(i), i);
}

TEST_F(Enumeration, AListNeverGrowsPastSixteen) {
    for (int i = 1; i <= 18; ++i) add_port("COM" + std::to_string(i), "\\Device\\ProlificSerial");
    CCorvelApp app;
    CStringArray ports;
    EXPECT_EQ(app.GetSerialPort(1, ports), 16u);
    EXPECT_EQ(ports.size(), 18u);  // the array still lists every port
    EXPECT_EQ(app.GetCOMIndex(15), 15u);
    EXPECT_EQ(app.GetCOMIndex(16), 0xFFFFFFFFu);
    EXPECT_EQ(app.m_nEnumIndex, 19);
}
