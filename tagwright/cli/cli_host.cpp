#include "cli_host.h"

#include "exit_codes.h"
#include "text_output.h"

namespace tagwright::cli {

namespace s = tagwright::session;

void CliHost::show(const s::Exchange& exchange, const s::ReplyShown& shown, bool last) {
    if (quiet_) return;
    if (last) {
        const std::string text = terminal_text(shown.interpretation.text);
        // No tag: an empty line would read as an empty EPC.
        if (text.empty() && shown.outcome == s::Outcome::ReaderError) {
            err_ << "No tag answered.\n";
        } else {
            out_ << text << "\n";
        }
    } else {
        err_ << protocol::command_name(exchange.command.kind) << ": "
             << terminal_text(shown.interpretation.text) << "\n";
    }
}

int no_reply(const s::ExchangeResult& r, std::ostream& err) {
    if (r.write_result == 6) {
        err << "No reply: the port is not open.\n";
    } else if (r.write_result == -1) {
        err << "No reply: the command could not be written in time.\n";
    } else {
        err << "No reply from the reader.\n";
    }
    return kExitNoReply;
}

int exit_code(const s::PlanResult& result, std::ostream& err) {
    if (result.refused) return kExitRefused;
    if (!result.shown) return no_reply(result.last, err);
    return result.shown->outcome == s::Outcome::Success ? kExitSuccess : kExitReaderError;
}

}  // namespace tagwright::cli
