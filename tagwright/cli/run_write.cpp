// write, and write --verify: the written words are read back with the same
// pre-process (password or select) and compared.
#include <algorithm>
#include <cctype>

#include "cli_host.h"
#include "cli_options.h"
#include "exit_codes.h"
#include "runners.h"
#include "tagwright/protocol/field_check.h"
#include "text_output.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;
namespace s = tagwright::session;

namespace {

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The data as the write sent it: padded to the word count, upper case.
std::string written_data(const s::ReaderFields& f) {
    p::WriteFields w{p::Bank(f.bank), f.address, f.length, f.write_data};
    p::check_write(w);
    return upper(w.data);
}

// The words of a read reply ("R" and 4 hex digits a word); the reply's own
// text when it holds no data.
std::string read_data(const s::ReplyShown& shown) {
    std::string text = terminal_text(shown.interpretation.text);
    if (shown.outcome == s::Outcome::Success && !text.empty() && text.front() == 'R')
        text.erase(0, 1);
    return text;
}

int verify(CommandContext& c) {
    const s::ReaderFields& f = c.options.fields;
    const std::string wrote = written_data(f);
    c.host.set_quiet(true);
    // The link's own notice of a lost port is a message box text for the
    // window program; the command line says it in its words below.
    bool link_failed = false;
    const CorvelMessageHook previous =
        CorvelSetMessageHook([&](const std::string&, unsigned) { link_failed = true; });
    const s::PlanResult r = s::run_plan(s::plan_read(f), c.host);
    CorvelSetMessageHook(previous);
    if (!r.shown) {
        if (link_failed || !m_bConnectFlag) {
            c.err << "verify failed: the reader's port went away before the words were read "
                     "back\n";
            return kExitNoReply;
        }
        c.err << "verify: ";
        return no_reply(r.last, c.err);
    }
    const std::string read = read_data(*r.shown);
    if (r.shown->outcome != s::Outcome::Success || upper(read) != wrote) {
        c.err << "verify failed: wrote " << wrote << ", read " << (read.empty() ? "nothing" : read)
              << "\n";
        return kExitReaderError;
    }
    c.out << "Verified: read back " << read << "\n";
    return kExitSuccess;
}

}  // namespace

int run_write(CommandContext& c) {
    const int code = exit_code(s::run_plan(*c.plan, c.host), c.err);
    if (code != kExitSuccess || !c.options.verify) return code;
    return verify(c);
}

}  // namespace tagwright::cli
