#include "cli_commands.h"

#include <cerrno>
#include <iomanip>

#include "exit_codes.h"
#include "output_error.h"
#include "platform/system.h"
#include "reader_session.h"
#include "tagwright/protocol/rmc.h"
#include "tagwright/protocol/tag_table.h"
#include "tagwright/session/run_plan.h"
#include "text_output.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;
namespace s = tagwright::session;

namespace {

// Walks a plan on the reader: refusals and pre-process replies go to the
// error stream, the command's own reply to the output.
class CliHost : public s::PlanHost {
  public:
    CliHost(ReaderSession& session, std::ostream& out, std::ostream& err)
        : session_(session), out_(out), err_(err) {}

    void set_field(p::Field, const std::string&) override {}
    // Refusals were found before connecting; a plan that runs has none.
    void refuse(const s::Refuse&) override {}
    void log_sent(const std::string& text) override { session_.log(text); }
    void log_received(const std::string& text) override { session_.log(text); }
    s::ExchangeResult transfer(const s::Exchange& exchange) override {
        return session_.transfer(exchange);
    }
    void show(const s::Exchange& exchange, const s::ReplyShown& shown, bool last) override {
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
            err_ << p::command_name(exchange.command.kind) << ": "
                 << terminal_text(shown.interpretation.text) << "\n";
        }
    }
    // The caller prints the replies itself.
    void set_quiet(bool quiet) { quiet_ = quiet; }

  private:
    ReaderSession& session_;
    std::ostream& out_;
    std::ostream& err_;
    bool quiet_ = false;
};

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

// Exit code of a plan that ran.
int exit_code(const s::PlanResult& result, std::ostream& err) {
    if (result.refused) return kExitRefused;
    if (!result.shown) return no_reply(result.last, err);
    return result.shown->outcome == s::Outcome::Success ? kExitSuccess : kExitReaderError;
}

int run(const s::Plan& plan, CliHost& host, std::ostream& err) {
    return exit_code(s::run_plan(plan, host), err);
}

// Bank names were checked with the arguments.
int bank_index(const std::string& text) {
    return static_cast<int>(p::parse_bank(text).value_or(p::Bank::Epc));
}

// The reader page's fields as the command line fills them.
s::ReaderFields fill_fields(const CliOptions& o) {
    s::ReaderFields f;
    if (o.password) {
        f.password_pre_process = true;
        f.access_password = *o.password;
    } else if (o.select) {
        const auto& sel = *o.select;
        f.select_pre_process = true;
        f.select_bank = bank_index(sel[0]);
        f.bit_address = sel[1];
        f.bit_length = sel[2];
        f.bit_data = sel[3];
    }
    const std::string& c = o.command;
    const auto& a = o.args;
    if (c == "select") {
        // The command's own select, not a pre-process.
        f.select_pre_process = false;
        f.select_bank = bank_index(a[0]);
        f.bit_address = a[1];
        f.bit_length = a[2];
        f.bit_data = a[3];
    } else if (c == "read" || c == "write") {
        f.bank = bank_index(a[0]);
        f.address = a[1];
        f.length = a[2];
        if (c == "write") f.write_data = a[3];
    } else if (c == "password") {
        f.access_password = a[0];
    } else if (c == "lock") {
        f.lock_mask = a[0];
        f.lock_action = a[1];
    } else if (c == "kill") {
        f.kill_password = a[0];
        f.recommission_bits = a[1];
    }
    return f;
}

// The plan of a command that takes fields; nothing for the others.
std::optional<s::Plan> field_plan(const CliOptions& o) {
    const s::ReaderFields f = fill_fields(o);
    const std::string& c = o.command;
    if (c == "select") return s::plan_select(f);
    if (c == "read") return s::plan_read(f);
    if (c == "write") return s::plan_write(f);
    if (c == "password") return s::plan_access_password(f);
    if (c == "lock") return s::plan_lock(f);
    if (c == "kill") return s::plan_kill(f);
    return std::nullopt;
}

int cmd_info(ReaderSession& session, CliHost& host, std::ostream& out, std::ostream& err) {
    out << "Port: " << session.port() << " , 38400, n, 8, 1\n";
    host.set_quiet(true);
    // As the main window fills them: read whatever the write returned.
    const s::PlanResult v = s::run_plan(s::plan_version(), host);
    out << "Firmware version: " << (v.last.replied ? terminal_text(v.last.reply) : "") << "\n";
    const s::PlanResult r = s::run_plan(s::plan_reader_id(), host);
    out << "Reader ID: " << (r.last.replied ? terminal_text(r.last.reply) : "") << "\n";
    if (!v.last.replied || !r.last.replied) return no_reply(v.last.replied ? r.last : v.last, err);
    return kExitSuccess;
}

void print_table(const p::TagTable& table, std::ostream& out) {
    size_t width = 3;
    for (const auto& row : table.rows()) width = std::max(width, row.tag.size());
    out << std::left << std::setw(static_cast<int>(width) + 2) << "TAG"
        << "Count\n";
    for (const auto& row : table.rows())
        out << std::setw(static_cast<int>(width) + 2) << terminal_text(row.tag) << row.count_text()
            << "\n";
    out << std::right;
}

int cmd_inventory(const CliOptions& o, CliHost& host, std::ostream& out, std::ostream& err) {
    p::TagTable table;
    const s::Plan plan = s::plan_multi();
    host.set_quiet(true);
    int answered = 0;
    for (int cycle = 1; cycle <= o.repeat; ++cycle) {
        const s::PlanResult r = s::run_plan(plan, host);
        if (r.last.replied) {
            ++answered;
            table.merge_reply(r.last.reply);
        } else {
            no_reply(r.last, err);
        }
        if (o.repeat > 1) out << "Cycle " << cycle << " of " << o.repeat << "\n";
        print_table(table, out);
        // Each cycle reaches a pipe as it ends, not in blocks of 4 KiB.
        if (!out.flush()) {
            note_output_error(errno);
            return kExitNoReply;
        }
        // Repeats stop once the link has given the reader up.
        if (!m_bConnectFlag) {
            err << "The reader is gone; the inventory stops.\n";
            return kExitNoReply;
        }
        if (cycle < o.repeat && o.interval_ms > 0)
            platform::sleep_ms(static_cast<uint32_t>(o.interval_ms));
    }
    return answered > 0 ? kExitSuccess : kExitNoReply;
}

int cmd_rmc(const std::string& name, CliHost& host, std::ostream& out, std::ostream& err) {
    const p::RmcKey* key = p::find_rmc_key(name);  // checked with the arguments
    bool power_on = false;
    host.set_quiet(true);
    const s::PlanResult r = s::run_plan(s::plan_rmc_key(*key, power_on), host);
    if (!r.last.replied) return no_reply(r.last, err);
    out << terminal_text(r.last.reply) << "\n";
    return kExitSuccess;
}

void print_refusal(const p::Refusal& r, std::ostream& err) {
    err << terminal_text(r.text) << " [" << p::field_label(r.field) << "]\n";
}

}  // namespace

int run_command(const CliOptions& o, std::ostream& out, std::ostream& err) {
    // Every field is checked before any device work. The page goes on with
    // Read or Write after a refused Select; a script gets the whole command
    // refused instead, so it never acts on a tag it did not select.
    const std::optional<s::Plan> plan = field_plan(o);
    if (plan) {
        const std::vector<p::Refusal> refused = s::refusals(*plan);
        if (!refused.empty()) {
            for (const auto& r : refused) print_refusal(r, err);
            return kExitRefused;
        }
    }

    ReaderSession session(o, err);
    if (o.command == "discover") return session.discover(out);
    if (int code = session.connect(); code != kExitSuccess) return code;
    CliHost host(session, out, err);

    const std::string& c = o.command;
    if (plan) return run(*plan, host, err);
    if (c == "info") return cmd_info(session, host, out, err);
    if (c == "epc") return run(s::plan_epc(), host, err);
    if (c == "tid") return run(s::plan_tid(), host, err);
    if (c == "inventory") return cmd_inventory(o, host, out, err);
    if (c == "rmc") return cmd_rmc(o.args[0], host, out, err);
    err << "unknown command " << c << "\n";
    return kExitUsage;
}

}  // namespace tagwright::cli
