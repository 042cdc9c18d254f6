#include "tagwright/session/link_transfer.h"

#include "platform/system.h"

namespace tagwright::session {

namespace {

void pause_for(unsigned ms, const Pause& pause) {
    if (ms == 0) return;
    if (pause) {
        pause(ms);
    } else {
        platform::sleep_ms(ms);
    }
}

}  // namespace

ExchangeResult link_transfer(CCorvelApp& app, const Exchange& exchange, const Pause& pause) {
    const protocol::Command& c = exchange.command;
    ExchangeResult result;
    result.write_result = app.WriteCMD(c.write_reply_type, c.frame.data(),
                                       static_cast<int>(c.frame.size()), c.write_timeout_ms);
    if (result.write_result != 0 && !exchange.read_always) return result;
    pause_for(exchange.read_delay_ms, pause);
    result.replied = app.ReadCMD(c.read_reply_type, result.reply, c.read_timeout_ms) == 1;
    result.reply_state = CorvelGetReplyState();
    return result;
}

ExchangeResult link_transfer(CorvelPort& port, const Exchange& exchange, const Pause& pause) {
    const protocol::Command& c = exchange.command;
    ExchangeResult result;
    result.write_result =
        port.WriteCMD(c.frame.data(), static_cast<int>(c.frame.size()), c.write_timeout_ms);
    if (result.write_result != 0 && !exchange.read_always) return result;
    pause_for(exchange.read_delay_ms, pause);
    result.replied = port.ReadCMD(result.reply, c.read_timeout_ms) == 1;
    result.reply_state = port.ReplyState();
    return result;
}

}  // namespace tagwright::session
