#include "tagwright/session/link_transfer.h"

#include "platform/system.h"

namespace tagwright::session {

ExchangeResult link_transfer(CCorvelApp& app, const Exchange& exchange, const Pause& pause) {
    const protocol::Command& c = exchange.command;
    ExchangeResult result;
    result.write_result = app.WriteCMD(c.write_reply_type, c.frame.data(),
                                       static_cast<int>(c.frame.size()), c.write_timeout_ms);
    if (result.write_result != 0 && !exchange.read_always) return result;
    if (exchange.read_delay_ms > 0) {
        if (pause) {
            pause(exchange.read_delay_ms);
        } else {
            platform::sleep_ms(exchange.read_delay_ms);
        }
    }
    result.replied = app.ReadCMD(c.read_reply_type, result.reply, c.read_timeout_ms) == 1;
    result.reply_state = CorvelGetReplyState();
    return result;
}

}  // namespace tagwright::session
