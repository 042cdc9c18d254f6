#include "cli_commands.h"

#include <iomanip>
#include <variant>

#include "exit_codes.h"
#include "platform/system.h"
#include "reader_session.h"
#include "tagwright/protocol/field_check.h"
#include "tagwright/protocol/log_text.h"
#include "tagwright/protocol/multi_reply.h"
#include "tagwright/protocol/reply.h"
#include "tagwright/protocol/rmc.h"
#include "tagwright/protocol/tag_table.h"
#include "text_output.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;

namespace {

// Reports a refused field the way the reader page words it.
int refuse(const p::Refusal& refusal, std::ostream& err) {
    err << terminal_text(refusal.text) << " [" << p::field_label(refusal.field) << "]\n";
    return kExitRefused;
}

int no_reply(const ExchangeResult& r, std::ostream& err) {
    if (r.write_result == 6) {
        err << "No reply: the port is not open.\n";
    } else if (r.write_result == -1) {
        err << "No reply: the command could not be written in time.\n";
    } else {
        err << "No reply from the reader.\n";
    }
    return kExitNoReply;
}

// Exit code of an interpreted reply: data and plain replies are success; so
// is a write that reports its words written without an error code.
int outcome(const p::Interpretation& shown, const std::string& reply) {
    switch (shown.kind) {
        case p::ReplyKind::Data:
        case p::ReplyKind::AsReceived:
            return kExitSuccess;
        case p::ReplyKind::PartialWrite:
            return p::strip_line_feeds(reply).rfind('Z', 0) == 0 ? kExitSuccess : kExitReaderError;
        default:
            return kExitReaderError;
    }
}

// Sends a command, prints its interpreted reply.
int send_and_show(ReaderSession& session, const p::Command& command, std::ostream& out,
                  std::ostream& err) {
    ExchangeResult r = session.exchange(command, p::tx_log_text(command.frame));
    if (!r.replied) return no_reply(r, err);
    p::Interpretation shown = p::interpret(command.kind, r.reply);
    out << terminal_text(shown.text) << "\n";
    return outcome(shown, r.reply);
}

std::optional<p::Bank> bank_arg(const std::string& text, std::ostream& err) {
    auto bank = p::parse_bank(text);
    if (!bank)
        err << "Unknown memory bank \"" << text << "\": use reserved, epc, tid, user or 0-3.\n";
    return bank;
}

// The pre-process of Read and Write: the access password or Select. A refused
// password ends the command; Select runs as its own command does, refusals
// included, and the command goes on whatever it did. A bank name that names
// no bank is a mistake on the command line and ends the command.
int pre_process(ReaderSession& session, const CliOptions& o, std::ostream& err) {
    if (o.password) {
        std::string password = *o.password;
        p::Checked checked = p::check_access_password(password);
        if (auto* r = std::get_if<p::Refusal>(&checked)) return refuse(*r, err);
        const auto& command = std::get<p::Command>(checked);
        ExchangeResult reply = session.exchange(command, p::tx_log_text(command.frame));
        if (reply.replied)
            err << "password: " << terminal_text(p::interpret(command.kind, reply.reply).text)
                << "\n";
    } else if (o.select) {
        const auto& s = *o.select;
        auto bank = bank_arg(s[0], err);
        if (!bank) return kExitRefused;
        p::SelectFields fields{*bank, s[1], s[2], s[3]};
        p::Checked checked = p::check_select(fields);
        if (auto* r = std::get_if<p::Refusal>(&checked)) {
            refuse(*r, err);
            return kExitSuccess;
        }
        const auto& command = std::get<p::Command>(checked);
        ExchangeResult reply = session.exchange(command, p::tx_log_text(command.frame));
        if (reply.replied) err << "select: " << terminal_text(reply.reply) << "\n";
    }
    return kExitSuccess;
}

int cmd_info(ReaderSession& session, std::ostream& out, std::ostream& err) {
    out << "Port: " << session.port() << " , 38400, n, 8, 1\n";
    // As the main window fills them: read whatever the write returned.
    const p::Command version = p::version_command();
    ExchangeResult v = session.exchange(version, p::tx_log_text(version.frame), true);
    out << "Firmware version: " << (v.replied ? terminal_text(v.reply) : "") << "\n";
    const p::Command id = p::reader_id_command();
    ExchangeResult r = session.exchange(id, p::tx_log_text(id.frame), true);
    out << "Reader ID: " << (r.replied ? terminal_text(r.reply) : "") << "\n";
    if (!v.replied || !r.replied) return no_reply(v.replied ? r : v, err);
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

int cmd_inventory(ReaderSession& session, const CliOptions& o, std::ostream& out,
                  std::ostream& err) {
    p::TagTable table;
    const p::Command command = p::multi_command();
    int answered = 0;
    for (int cycle = 1; cycle <= o.repeat; ++cycle) {
        ExchangeResult r = session.exchange(command, p::tx_log_text(command.frame));
        if (r.replied) {
            ++answered;
            table.merge_reply(r.reply);
        } else {
            no_reply(r, err);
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

int cmd_read(ReaderSession& session, const CliOptions& o, std::ostream& out, std::ostream& err) {
    auto bank = bank_arg(o.args[0], err);
    if (!bank) return kExitRefused;
    if (int code = pre_process(session, o, err); code != kExitSuccess) return code;
    p::ReadFields fields{*bank, o.args[1], o.args[2]};
    p::Checked checked = p::check_read(fields);
    if (auto* r = std::get_if<p::Refusal>(&checked)) return refuse(*r, err);
    return send_and_show(session, std::get<p::Command>(checked), out, err);
}

int cmd_write(ReaderSession& session, const CliOptions& o, std::ostream& out, std::ostream& err) {
    auto bank = bank_arg(o.args[0], err);
    if (!bank) return kExitRefused;
    p::WriteFields fields{*bank, o.args[1], o.args[2], o.args[3]};
    // The write's own checks come before the pre-process.
    p::Checked checked = p::check_write(fields);
    if (auto* r = std::get_if<p::Refusal>(&checked)) return refuse(*r, err);
    if (int code = pre_process(session, o, err); code != kExitSuccess) return code;
    return send_and_show(session, std::get<p::Command>(checked), out, err);
}

int cmd_select(ReaderSession& session, const CliOptions& o, std::ostream& out, std::ostream& err) {
    auto bank = bank_arg(o.args[0], err);
    if (!bank) return kExitRefused;
    p::SelectFields fields{*bank, o.args[1], o.args[2], o.args[3]};
    p::Checked checked = p::check_select(fields);
    if (auto* r = std::get_if<p::Refusal>(&checked)) return refuse(*r, err);
    const auto& command = std::get<p::Command>(checked);
    ExchangeResult r = session.exchange(command, p::tx_log_text(command.frame));
    if (!r.replied) return no_reply(r, err);
    out << terminal_text(r.reply) << "\n";  // only logged on the page
    return kExitSuccess;
}

template <class Fields, class Check>
int checked_command(ReaderSession& session, Fields fields, Check check, std::ostream& out,
                    std::ostream& err) {
    p::Checked checked = check(fields);
    if (auto* r = std::get_if<p::Refusal>(&checked)) return refuse(*r, err);
    return send_and_show(session, std::get<p::Command>(checked), out, err);
}

int cmd_rmc(ReaderSession& session, const std::string& name, std::ostream& out, std::ostream& err) {
    const p::RmcKey* key = p::find_rmc_key(name);
    if (!key) {
        err << "Unknown key \"" << name << "\": use";
        for (const auto& k : p::rmc_keys()) err << " " << k.name;
        err << ".\n";
        return kExitUsage;
    }
    const p::Command command = p::rmc_command(key->line);
    ExchangeResult r = session.exchange(command, p::rmc_log_text(key->line));
    if (r.write_result != 0) return no_reply(r, err);
    if (key->long_press) {
        // The reader answers a long press after about five seconds.
        platform::sleep_ms(4950 + 90);
        r = session.read_reply(command);
    }
    if (!r.replied) return no_reply(r, err);
    out << terminal_text(r.reply) << "\n";
    return kExitSuccess;
}

}  // namespace

int run_command(const CliOptions& o, std::ostream& out, std::ostream& err) {
    ReaderSession session(o, err);
    if (o.command == "discover") return session.discover(out);
    if (int code = session.connect(); code != kExitSuccess) return code;

    const std::string& c = o.command;
    if (c == "info") return cmd_info(session, out, err);
    if (c == "epc") return send_and_show(session, p::epc_command(), out, err);
    if (c == "tid") return send_and_show(session, p::tid_command(), out, err);
    if (c == "inventory") return cmd_inventory(session, o, out, err);
    if (c == "select") return cmd_select(session, o, out, err);
    if (c == "read") return cmd_read(session, o, out, err);
    if (c == "write") return cmd_write(session, o, out, err);
    if (c == "password") {
        std::string password = o.args[0];
        return checked_command(session, password, p::check_access_password, out, err);
    }
    if (c == "lock")
        return checked_command(session, p::LockFields{o.args[0], o.args[1]}, p::check_lock, out,
                               err);
    if (c == "kill")
        return checked_command(session, p::KillFields{o.args[0], o.args[1]}, p::check_kill, out,
                               err);
    if (c == "rmc") return cmd_rmc(session, o.args[0], out, err);
    err << "unknown command " << c << "\n";
    return kExitUsage;
}

}  // namespace tagwright::cli
