// The link's host in a command line: the port and speed the user chose, the
// status line the link shows, plain sleeps for its pauses, and whether the
// last exchange got an answer at all.
#pragma once

#include <functional>
#include <string>

#include "tmx/frame/link.h"

namespace tmx::cli {

class CliHost : public LinkHost {
  public:
    std::string port = kUsbPortName;
    std::string baud = kDefaultBaud;
    std::string status = kStatusCaption;
    // Called whenever the link lets the program work during a wait.
    std::function<void()> on_pump;

    std::string port_text() const override { return port; }
    std::string baud_text() const override { return baud; }
    void status_shown(const std::string& text) override { status = text; }
    void pump() override {
        if (on_pump) on_pump();
    }
    void exchange_started(const ReplyText&) override {
        answered_ = false;
        request_ins_.clear();
    }
    void request_shown(const RequestText& request) override { request_ins_ = request.ins; }
    void reply_shown(const ReplyText& reply) override {
        answered_ = reply.stx == "02" && reply.ins == request_ins_;
    }
    void exchange_finished() override {
        if (!answered_) ++unanswered_;
    }

    // The last exchange got a reply frame echoing its request's INS,
    // whatever its status: the reader answered, well or with an error.
    // False for silence, noise, a cut reply or a reply to something else.
    bool answered() const { return answered_; }
    // Exchanges that got no answer since the count was last cleared.
    int unanswered() const { return unanswered_; }
    void clear_unanswered() { unanswered_ = 0; }

  private:
    bool answered_ = false;
    int unanswered_ = 0;
    std::string request_ins_;
};

}  // namespace tmx::cli
