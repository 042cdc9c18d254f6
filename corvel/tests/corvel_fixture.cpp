#include "corvel_fixture.h"

#include <stdlib.h>

#include <filesystem>

void CorvelFixture::SetUp() {
    char tmpl[] = "/tmp/corvel-test-XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("UHF_TOOLS_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    setenv("UHF_TOOLS_SYSFS_ROOT", (root_ + "/sys").c_str(), 1);
    CorvelSetMessageHook([this](const std::string& text, unsigned) { messages_.push_back(text); });
}

void CorvelFixture::TearDown() {
    CCorvelApp closer;
    closer.Close();
    CorvelSetMessageHook({});
    registrations_.clear();
    ptys_.clear();
    std::filesystem::remove_all(root_);
}

platform::serial::Pty& CorvelFixture::add_port(const std::string& port, const std::string& device) {
    ptys_.push_back(platform::serial::Pty::create());
    auto reg =
        platform::serial::PortRegistration::create({device, port, ptys_.back()->slave_path()});
    EXPECT_TRUE(reg.has_value());
    registrations_.push_back(std::move(*reg));
    return *ptys_.back();
}
