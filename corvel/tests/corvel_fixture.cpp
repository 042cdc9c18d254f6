#include "corvel_fixture.h"

void CorvelFixture::SetUp() {
    folders_.emplace("corvel-test");
    ASSERT_TRUE(folders_->ok());
    root_ = folders_->root();
    CorvelSetMessageHook([this](const std::string& text, unsigned) { messages_.push_back(text); });
}

void CorvelFixture::TearDown() {
    CCorvelApp closer;
    closer.Close();
    CorvelSetMessageHook({});
    registrations_.clear();
    ptys_.clear();
    folders_.reset();
}

platform::serial::Pty& CorvelFixture::add_port(const std::string& port, const std::string& device) {
    ptys_.push_back(platform::serial::Pty::create());
    auto reg =
        platform::serial::PortRegistration::create({device, port, ptys_.back()->slave_path()});
    EXPECT_TRUE(reg.has_value());
    registrations_.push_back(std::move(*reg));
    return *ptys_.back();
}
