#include "cli_commands.h"

#include <iomanip>

#include "exit_codes.h"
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
    void refuse(const s::Refuse& r) override {
        err_ << terminal_text(r.refusal.text) << " [" << p::field_label(r.refusal.field) << "]\n";
    }
    void log_sent(const std::string& text) override { session_.log(text); }
    void log_received(const std::string& text) override { session_.log(text); }
    s::ExchangeResult transfer(const s::Exchange& exchange) override {
        return session_.transfer(exchange);
    }
    void show(const s::Exchange& exchange, const s::ReplyShown& shown, bool last) override {
        if (quiet_) return;
        if (last) {
            out_ << terminal_text(shown.interpretation.text) << "\n";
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

std::optional<p::Bank> bank_arg(const std::string& text, std::ostream& err) {
    auto bank = p::parse_bank(text);
    if (!bank)
        err << "Unknown memory bank \"" << text << "\": use reserved, epc, tid, user or 0-3.\n";
    return bank;
}

// The reader page's fields as the command line fills them. False when a bank
// name names no bank.
bool fill_fields(const CliOptions& o, s::ReaderFields& f, std::ostream& err) {
    if (o.password) {
        f.password_pre_process = true;
        f.access_password = *o.password;
    } else if (o.select) {
        const auto& sel = *o.select;
        auto bank = bank_arg(sel[0], err);
        if (!bank) return false;
        f.select_pre_process = true;
        f.select_bank = static_cast<int>(*bank);
        f.bit_address = sel[1];
        f.bit_length = sel[2];
        f.bit_data = sel[3];
    }
    const std::string& c = o.command;
    const auto& a = o.args;
    if (c == "read" || c == "write" || c == "select") {
        auto bank = bank_arg(a[0], err);
        if (!bank) return false;
        if (c == "select") {
            // The command's own select, not a pre-process.
            f.select_pre_process = false;
            f.select_bank = static_cast<int>(*bank);
            f.bit_address = a[1];
            f.bit_length = a[2];
            f.bit_data = a[3];
        } else {
            f.bank = static_cast<int>(*bank);
            f.address = a[1];
            f.length = a[2];
            if (c == "write") f.write_data = a[3];
        }
    } else if (c == "password") {
        f.access_password = a[0];
    } else if (c == "lock") {
        f.lock_mask = a[0];
        f.lock_action = a[1];
    } else if (c == "kill") {
        f.kill_password = a[0];
        f.recommission_bits = a[1];
    }
    return true;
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
    const p::RmcKey* key = p::find_rmc_key(name);
    if (!key) {
        err << "Unknown key \"" << name << "\": use";
        for (const auto& k : p::rmc_keys()) err << " " << k.name;
        err << ".\n";
        return kExitUsage;
    }
    bool power_on = false;
    host.set_quiet(true);
    const s::PlanResult r = s::run_plan(s::plan_rmc_key(*key, power_on), host);
    if (!r.last.replied) return no_reply(r.last, err);
    out << terminal_text(r.last.reply) << "\n";
    return kExitSuccess;
}

}  // namespace

int run_command(const CliOptions& o, std::ostream& out, std::ostream& err) {
    ReaderSession session(o, err);
    if (o.command == "discover") return session.discover(out);
    s::ReaderFields fields;
    if (!fill_fields(o, fields, err)) return kExitRefused;
    if (int code = session.connect(); code != kExitSuccess) return code;
    CliHost host(session, out, err);

    const std::string& c = o.command;
    if (c == "info") return cmd_info(session, host, out, err);
    if (c == "epc") return run(s::plan_epc(), host, err);
    if (c == "tid") return run(s::plan_tid(), host, err);
    if (c == "inventory") return cmd_inventory(o, host, out, err);
    if (c == "select") return run(s::plan_select(fields), host, err);
    if (c == "read") return run(s::plan_read(fields), host, err);
    if (c == "write") return run(s::plan_write(fields), host, err);
    if (c == "password") return run(s::plan_access_password(fields), host, err);
    if (c == "lock") return run(s::plan_lock(fields), host, err);
    if (c == "kill") return run(s::plan_kill(fields), host, err);
    if (c == "rmc") return cmd_rmc(o.args[0], host, out, err);
    err << "unknown command " << c << "\n";
    return kExitUsage;
}

}  // namespace tagwright::cli
