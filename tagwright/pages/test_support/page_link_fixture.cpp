#include "page_link_fixture.h"

namespace page_test {

ReaderOnPty::ReaderOnPty(const std::string& scenario) {
    folders_.emplace("tagwright-page-test");
    if (!folders_->ok()) {
        error_ = "no private device folders";
        return;
    }
    sim::UhfReaderSimOptions options;
    options.scenario_text = scenario;
    reader_ = std::make_unique<sim::UhfReaderSim>(options);
    if (!reader_->start(&error_) && error_.empty()) error_ = "simulator did not start";
    CorvelSetMessageHook([this](const std::string& text, unsigned) { messages_.push_back(text); });
}

ReaderOnPty::~ReaderOnPty() {
    CCorvelApp closer;
    closer.Close();
    CorvelSetMessageHook({});
    reader_.reset();
    folders_.reset();
}

bool ReaderOnPty::connect() {
    if (!ok()) return false;
    CCorvelApp opener;
    if (opener.Open(reader_->port_name()) == 0) {
        error_ = "cannot open " + reader_->port_name();
        return false;
    }
    m_bConnectFlag = 1;
    m_bGetOverResultWait = 1;
    return true;
}

QStringList ReaderOnPty::received() const {
    QStringList out;
    for (const std::string& line : reader_->received_commands())
        out << QString::fromStdString(line);
    return out;
}

}  // namespace page_test
