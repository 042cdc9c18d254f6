// Walks a plan on the reader for the command line: refusals and pre-process
// replies go to the error stream, the command's own reply to the output.
#pragma once

#include <ostream>
#include <string>

#include "reader_session.h"
#include "tagwright/session/run_plan.h"

namespace tagwright::cli {

class CliHost : public session::PlanHost {
  public:
    CliHost(ReaderSession& session, std::ostream& out, std::ostream& err)
        : session_(session), out_(out), err_(err) {}

    void set_field(protocol::Field, const std::string&) override {}
    // Refusals were found before connecting; a plan that runs has none.
    void refuse(const session::Refuse&) override {}
    void log_sent(const std::string& text) override { session_.log(text); }
    void log_received(const std::string& text) override { session_.log(text); }
    session::ExchangeResult transfer(const session::Exchange& exchange) override {
        return session_.transfer(exchange);
    }
    void show(const session::Exchange& exchange, const session::ReplyShown& shown,
              bool last) override;
    // The caller prints the replies itself.
    void set_quiet(bool quiet) { quiet_ = quiet; }

  private:
    ReaderSession& session_;
    std::ostream& out_;
    std::ostream& err_;
    bool quiet_ = false;
};

// Says why an exchange got no reply; returns kExitNoReply.
int no_reply(const session::ExchangeResult& result, std::ostream& err);
// Exit code of a plan that ran.
int exit_code(const session::PlanResult& result, std::ostream& err);

}  // namespace tagwright::cli
