// Finding a reader, end to end against simulated readers on ptys.
#include <memory>

#include "corvel_fixture.h"
#include "platform/serial_port.h"
#include "platform/system.h"
#include "sim/uhf_reader_sim.h"

namespace {

class Discovery : public CorvelFixture {
  protected:
    sim::UhfReaderSim& add_reader(const std::string& port, const std::string& device,
                                  sim::UhfReaderFault fault = sim::UhfReaderFault::None) {
        sim::UhfReaderSimOptions options;
        options.port_name = port;
        options.device_name = device;
        options.fault = fault;
        readers_.push_back(std::make_unique<sim::UhfReaderSim>(options));
        std::string error;
        EXPECT_TRUE(readers_.back()->start(&error)) << error;
        return *readers_.back();
    }
    // The utility's pages turn the wait flag on before discovery runs; the
    // link objects must exist first, since constructing one resets it.
    CCorvelApp& make_app() {
        apps_.push_back(std::make_unique<CCorvelApp>());
        m_bGetOverResultWait = 1;
        return *apps_.back();
    }
    void TearDown() override {
        CorvelFixture::TearDown();
        apps_.clear();
        readers_.clear();
    }
    std::vector<std::unique_ptr<sim::UhfReaderSim>> readers_;
    std::vector<std::unique_ptr<CCorvelApp>> apps_;
};

bool held_by_someone(const std::string& path) {
    return platform::serial::SerialPort::open(path) == nullptr;
}

}  // namespace

TEST_F(Discovery, FindsTheOneReaderAndLeavesItsPortOpen) {
    auto& reader = add_reader("COM20", "\\Device\\ProlificSerial0");
    CCorvelApp& app = make_app();
    ASSERT_EQ(app.COMPortAC(), 1);
    EXPECT_EQ(app.GetCOM(), "COM20");
    EXPECT_EQ(app.GetCMDData(1), "\nV1.00 UHF SIM\r\n");
    EXPECT_TRUE(held_by_someone(reader.pty_path()));
    EXPECT_TRUE(messages_.empty());
}

TEST_F(Discovery, NoPortsMeansNoReaderAndNothingOpened) {
    CCorvelApp& app = make_app();
    EXPECT_EQ(app.COMPortAC(), 0);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(app.WriteCMD(3, "\nQ\r", 3, 120), 0);  // the handle is still 0
}

TEST_F(Discovery, AnAnswerWithoutTheVersionEndsTheSearch) {
    auto& impostor =
        add_reader("COM20", "\\Device\\ProlificSerial0", sim::UhfReaderFault::VersionWithoutV);
    auto& reader = add_reader("COM21", "\\Device\\ProlificSerial1");
    CCorvelApp& app = make_app();
    EXPECT_EQ(app.COMPortAC(), 0);
    EXPECT_EQ(app.GetCOM(), "COM20");
    EXPECT_EQ(impostor.received_commands(), std::vector<std::string>{"V"});
    EXPECT_TRUE(reader.received_commands().empty());  // never tried
    EXPECT_FALSE(held_by_someone(impostor.pty_path()));
}

TEST_F(Discovery, SilentPortsAreClosedAndSkipped) {
    auto& silent = add_reader("COM20", "\\Device\\ProlificSerial0", sim::UhfReaderFault::Silence);
    add_reader("COM21", "\\Device\\ProlificSerial1");
    CCorvelApp& app = make_app();
    ASSERT_EQ(app.COMPortAC(), 1);
    EXPECT_EQ(app.GetCOM(), "COM21");
    EXPECT_FALSE(held_by_someone(silent.pty_path()));
}

TEST_F(Discovery, BridgePortsComeFirstAndOtherPortsOnlyWithoutThem) {
    auto& plain = add_reader("COM20", "\\Device\\Serial0");
    add_reader("COM21", "\\Device\\ProlificSerial0");
    CCorvelApp& app = make_app();
    ASSERT_EQ(app.COMPortAC(), 1);
    EXPECT_EQ(app.GetCOM(), "COM21");
    EXPECT_TRUE(plain.received_commands().empty());
    app.Close();

    readers_.pop_back();  // only the port without a bridge maker is left
    ASSERT_EQ(app.COMPortAC(), 1);
    EXPECT_EQ(app.GetCOM(), "COM20");
}

TEST_F(Discovery, PortsThatFailToOpenShowTheirTextAndAreSkipped) {
    auto& busy = add_reader("COM20", "\\Device\\ProlificSerial0");
    add_reader("COM21", "\\Device\\ProlificSerial1");
    auto holder = platform::serial::SerialPort::open(busy.pty_path());
    ASSERT_NE(holder, nullptr);
    CCorvelApp& app = make_app();
    ASSERT_EQ(app.COMPortAC(), 1);
    EXPECT_EQ(app.GetCOM(), "COM21");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("\\\\.\\COM20 has already existing"), std::string::npos);
}

TEST_F(Discovery, CheckingANamedPortKeepsTheSearchName) {
    add_reader("COM22", "\\Device\\Serial0");
    CCorvelApp& app = make_app();
    EXPECT_EQ(app.COMPortMC("COM23"), 0);  // no such port: its text, then 0
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(app.COMPortMC("COM22"), 1);
    EXPECT_EQ(app.GetCOM(), "");
    // Every form of the name the README lists, the device namespace too.
    for (const char* name : {"\\\\.\\COM22", "COM22:", "com22"}) {
        app.Close();
        EXPECT_EQ(app.COMPortMC(name), 1) << name;
    }
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(Discovery, AReaderThatVanishesMidReplyEndsTheExchangeWithoutHanging) {
    auto& reader = add_reader("COM20", "\\Device\\ProlificSerial0");
    CCorvelApp& app = make_app();
    ASSERT_EQ(app.COMPortAC(), 1);
    m_bConnectFlag = 1;
    reader.set_fault(sim::UhfReaderFault::Vanish);
    std::string reply;
    EXPECT_EQ(app.WriteCMD(3, "\nQ\r", 3, 120), 0);
    app.ReadCMD(3, reply, 160);                        // half a reply, or none
    EXPECT_EQ(reply.find("\r\n"), std::string::npos);  // never the whole reply
    app.WriteCMD(3, "\nQ\r", 3, 120);
    EXPECT_EQ(app.ReadCMD(3, reply, 2000), 0);
    // The read ended on the vanished line, not on its time-out: the port can
    // no longer be armed and the reader counts as gone.
    EXPECT_EQ(m_bConnectFlag, 0);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back(),
              "Error: 31. Set communications event mask fail.\r\nPlease restart the Tesvor "
              "Utility.exe");
}

TEST_F(Discovery, TheSearchTriesEveryBridgePortPastTheSixteenIndexed) {
    // Sixteen silent bridge ports fill the index list; the reader is the 17th.
    std::vector<sim::UhfReaderSim*> silent;
    for (int i = 0; i < 16; ++i)
        silent.push_back(&add_reader("COM" + std::to_string(40 + i),
                                     "\\Device\\ProlificSerial" + std::to_string(i),
                                     sim::UhfReaderFault::Silence));
    add_reader("COM56", "\\Device\\ProlificSerial16");
    CCorvelApp& app = make_app();
    ASSERT_EQ(app.COMPortAC(), 1);
    EXPECT_EQ(app.GetCOM(), "COM56");
    EXPECT_EQ(app.m_nMatchCount, CCorvelApp::kIndexListSize);  // the index lists stay as they were
    for (auto* port : silent) EXPECT_EQ(port->received_commands().size(), 1u);
}
