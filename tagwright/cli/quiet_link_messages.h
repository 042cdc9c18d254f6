// While `inventory --reconnect` runs, a lost reader is expected: the link
// library's own notices of the loss (a message box text that asks to restart
// the program) would only contradict the "reader lost" and "reader back"
// lines that say it for the command line.
#pragma once

#include "corvel/corvel.h"

namespace tagwright::cli {

class QuietLinkMessages {
  public:
    explicit QuietLinkMessages(bool active) : active_(active) {
        if (active_) previous_ = CorvelSetMessageHook([](const std::string&, unsigned) {});
    }
    ~QuietLinkMessages() {
        if (active_) CorvelSetMessageHook(previous_);
    }
    QuietLinkMessages(const QuietLinkMessages&) = delete;
    QuietLinkMessages& operator=(const QuietLinkMessages&) = delete;

  private:
    bool active_;
    CorvelMessageHook previous_;
};

}  // namespace tagwright::cli
