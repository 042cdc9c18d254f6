// One exchange of a command: what is sent and how the link is driven.
#pragma once

#include <string>

#include "tagwright/protocol/command.h"

namespace tagwright::session {

struct Exchange {
    protocol::Command command;   // frame, reply types, time-outs
    std::string log_text;        // the sent line as the log shows it
    bool read_always = false;    // read even when the write failed (start-up, probe)
    unsigned read_delay_ms = 0;  // pause between write and read (remote-control keys)
};

// What the link did with an exchange.
struct ExchangeResult {
    int write_result = 0;  // WriteCMD's result: 0, 6 or -1
    bool replied = false;  // ReadCMD returned 1
    std::string reply;     // as received
    int reply_state = 0;   // how the reply ended: CorvelReplyState
};

}  // namespace tagwright::session
