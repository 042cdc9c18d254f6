// Plans walked on a real link to a simulated reader on a pty.
#include <gtest/gtest.h>

#include "platform/private_device_folders.h"
#include "sim/uhf_reader_sim.h"
#include "tagwright/session/link_transfer.h"
#include "tagwright/session/run_plan.h"

namespace ts = tagwright::session;
namespace tp = tagwright::protocol;

namespace {

// Records what the page would do, in order.
class RecordingHost : public ts::PlanHost {
  public:
    explicit RecordingHost(CCorvelApp& app) : app_(app) {}
    std::vector<std::string> events;

    void set_field(tp::Field field, const std::string& text) override {
        events.push_back("set " + std::to_string(tp::control_id(field)) + " " + text);
    }
    void refuse(const ts::Refuse& r) override {
        events.push_back("refuse " + std::to_string(tp::control_id(r.refusal.field)));
    }
    void log_sent(const std::string& text) override { events.push_back(text); }
    void log_received(const std::string& text) override { events.push_back("rx " + text); }
    ts::ExchangeResult transfer(const ts::Exchange& exchange) override {
        return ts::link_transfer(app_, exchange);
    }
    void show(const ts::Exchange&, const ts::ReplyShown& shown, bool last) override {
        for (const auto& o : shown.outputs)
            events.push_back(std::string(last ? "show " : "pre-show ") +
                             std::to_string(ts::control_id(o.field)) + " " + o.text);
    }

  private:
    CCorvelApp& app_;
};

class RunPlan : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folders_.ok());
        sim::UhfReaderSimOptions options;
        options.port_name = "COM40";
        reader_ = std::make_unique<sim::UhfReaderSim>(options);
        std::string error;
        ASSERT_TRUE(reader_->start(&error)) << error;
        m_bGetOverResultWait = 1;
        ASSERT_NE(app_.Open("COM40"), 0);
    }
    void TearDown() override {
        app_.Close();
        reader_->stop();
    }
    platform::PrivateDeviceFolders folders_{"tagwright-session-test"};
    std::unique_ptr<sim::UhfReaderSim> reader_;
    CCorvelApp app_;
};

}  // namespace

TEST_F(RunPlan, PasswordThenReadShowsBothRepliesInOrder) {
    ts::ReaderFields f;
    f.password_pre_process = true;
    f.access_password = "12";
    f.address = "2";
    f.length = "4";
    RecordingHost host(app_);
    const ts::PlanResult result = ts::run_plan(ts::plan_read(f), host);
    EXPECT_FALSE(result.refused);
    ASSERT_TRUE(result.shown.has_value());
    EXPECT_EQ(result.shown->outcome, ts::Outcome::Success);
    EXPECT_EQ(host.events, (std::vector<std::string>{
                               "set 1042 00000012",
                               "[TX] <LF>P00000012<CR>",
                               "rx \nP\r\n",
                               "pre-show 1027 \n\r\n",
                               "[TX] <LF>R1,2,4<CR>",
                               "rx \nRE200001722110066\r\n",
                               "show 1027 RE200001722110066\r",
                               "show 1080 ",
                           }));
    EXPECT_EQ(reader_->received_commands(), (std::vector<std::string>{"P00000012", "R1,2,4"}));
}

TEST_F(RunPlan, ARefusalThatEndsTheCommandSendsNothingMore) {
    ts::ReaderFields f;
    f.length = "1";
    f.write_data = "123456789";
    RecordingHost host(app_);
    const ts::PlanResult result = ts::run_plan(ts::plan_write(f), host);
    EXPECT_TRUE(result.refused);
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(host.events, std::vector<std::string>{"refuse 1023"});
    EXPECT_TRUE(reader_->received_commands().empty());
}

TEST_F(RunPlan, NoReplyLeavesTheFieldsAsTheyWere) {
    reader_->set_fault(sim::UhfReaderFault::Silence);
    RecordingHost host(app_);
    const ts::PlanResult result = ts::run_plan(ts::plan_epc(), host);
    EXPECT_TRUE(result.sent);
    EXPECT_EQ(result.last.write_result, 0);
    EXPECT_FALSE(result.last.replied);
    EXPECT_FALSE(result.shown.has_value());
    EXPECT_EQ(host.events, std::vector<std::string>{"[TX] <LF>Q<CR>"});
}
