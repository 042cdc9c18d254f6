// commission: numbered EPCs into new tags, one tag in the field at a time.
// Each tag is known by its TID: a row of the log per tag, appended as soon
// as the tag is done, keeps a rerun from writing a tag twice or using a
// serial again.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "cli_host.h"
#include "cli_options.h"
#include "exit_codes.h"
#include "output_error.h"
#include "platform/append_file.h"
#include "platform/exit_cleanup.h"
#include "platform/interrupt.h"
#include "platform/system.h"
#include "runners.h"
#include "tagwright/protocol/epc_encode.h"
#include "tagwright/protocol/multi_reply.h"
#include "text_output.h"

namespace tagwright::cli {

namespace p = tagwright::protocol;
namespace s = tagwright::session;

namespace {

std::atomic<bool> g_interrupted{false};

// The first request ends the run between tags; handing the next one back
// to the signal clean-up lets a second Ctrl+C end the program at once.
void on_interrupt() {
    g_interrupted = true;
    platform::catch_interrupts(nullptr);
}

constexpr uint32_t kPollMs = 50;

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string tags_text(int n) {
    return std::to_string(n) + (n == 1 ? " tag" : " tags");
}

std::string now_text() {
    const platform::SystemTime t = platform::system_time_utc();
    char text[64];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.milliseconds);
    return text;
}

// The communication log (--log before the command) without the password:
// while `hiding` is on (the exchanges that carry it), it shows as asterisks.
class MaskingHost : public CliHost {
  public:
    MaskingHost(ReaderSession& session, std::ostream& out, std::ostream& err, std::string password)
        : CliHost(session, out, err), password_(std::move(password)) {
        set_quiet(true);
    }
    void log_sent(const std::string& text) override { CliHost::log_sent(masked(text)); }
    void log_received(const std::string& text) override { CliHost::log_received(masked(text)); }
    void hide_password(bool hiding) { hiding_ = hiding; }

  private:
    std::string masked(std::string text) const {
        if (!hiding_ || password_.empty()) return text;
        const std::string probe = upper(text);
        for (size_t at = probe.find(password_); at != std::string::npos;
             at = probe.find(password_, at + password_.size()))
            text.replace(at, password_.size(), std::string(password_.size(), '*'));
        return text;
    }
    std::string password_;
    bool hiding_ = false;
};

// Shows the password in the communication log as asterisks while it lives.
class HiddenPassword {
  public:
    explicit HiddenPassword(MaskingHost& host) : host_(host) { host_.hide_password(true); }
    ~HiddenPassword() { host_.hide_password(false); }
    HiddenPassword(const HiddenPassword&) = delete;
    HiddenPassword& operator=(const HiddenPassword&) = delete;

  private:
    MaskingHost& host_;
};

s::ReaderFields memory(int bank, const char* address, const char* length,
                       const std::string& data = {}) {
    s::ReaderFields f;
    f.bank = bank;
    f.address = address;
    f.length = length;
    f.write_data = data;
    return f;
}

// What one step of a tag came to.
struct Step {
    bool replied = false;
    bool ok = false;
    std::string text;  // the data of a read; else the reply as the page shows it
};

enum class Wait { Ready, Interrupted, Lost };

// The PC for a 96-bit EPC: its other bits kept, its length bits 6 words.
std::string new_pc(const std::string& old_pc_and_epc) {
    unsigned old_pc = 0;
    if (old_pc_and_epc.size() < 4 ||
        std::sscanf(old_pc_and_epc.substr(0, 4).c_str(), "%4X", &old_pc) != 1)
        old_pc = 0;
    char pc[8];
    std::snprintf(pc, sizeof pc, "%04X", (old_pc & 0x07FFu) | (6u << 11));
    return pc;
}

class Commissioner {
  public:
    explicit Commissioner(CommandContext& c)
        : c_(c),
          o_(c.options.commission),
          host_(c.session, c.out, c.err, o_.access_password),
          log_(o_.log),
          serial_(o_.first_serial),
          needs_line_end_(o_.log_needs_line_end) {}

    int run() {
        if (!o_.log_file.empty() && !open_log()) return kExitUsage;
        g_interrupted = false;
        platform::catch_interrupts(on_interrupt);
        const int code = commission_all();
        platform::catch_interrupts(nullptr);
        return code;
    }

  private:
    int commission_all() {
        while (done_ < o_.count) {
            c_.err << "Waiting for a tag (" << done_ + 1 << " of " << o_.count << ", serial "
                   << serial_ << ")...\n";
            std::string pc_and_epc;
            const Wait w = wait_for_one_tag(pc_and_epc);
            if (w != Wait::Ready) return ended(w);
            int code = kExitSuccess;
            std::vector<std::string> shown_as{pc_and_epc};
            if (!commission_tag(pc_and_epc, shown_as, code)) return code;
            if (done_ == o_.count) break;  // the last tag may stay
            if (const Wait left = wait_for_tag_to_leave(shown_as); left != Wait::Ready)
                return ended(left);
        }
        if (failed_ > 0) {
            c_.err << "Commissioned " << tags_text(done_) << "; " << failed_ << " failed (see "
                   << (o_.log_file.empty() ? std::string("above") : o_.log_file) << ").\n";
            return kExitReaderError;
        }
        c_.out << "Commissioned " << tags_text(done_) << ".\n";
        return kExitSuccess;
    }

    int ended(Wait w) {
        if (w == Wait::Interrupted) {
            c_.err << "Interrupted: " << done_ << " of " << tags_text(o_.count)
                   << " commissioned.\n";
            return kExitInterrupted;
        }
        c_.err << "No reply from the reader: " << done_ << " of " << tags_text(o_.count)
               << " commissioned.\n";
        return kExitNoReply;
    }

    // The tags an inventory sees (PC and EPC each, upper case); empty when
    // the reader did not reply.
    std::optional<std::vector<std::string>> field() {
        const s::PlanResult r = s::run_plan(s::plan_multi(), host_);
        if (!r.last.replied) return std::nullopt;
        std::vector<std::string> tags;
        p::for_each_multi_tag(r.last.reply, [&](std::string_view record) {
            if (record.starts_with('U')) record.remove_prefix(1);
            tags.push_back(upper(std::string(record)));
        });
        return tags;
    }

    Wait wait_for_one_tag(std::string& pc_and_epc) {
        bool told = false;
        for (;;) {
            if (g_interrupted) return Wait::Interrupted;
            const auto tags = field();
            if (!tags) return Wait::Lost;
            if (tags->size() == 1) {
                pc_and_epc = tags->front();
                return Wait::Ready;
            }
            if (tags->size() > 1 && !told) c_.err << "more than one tag in the field\n";
            told = tags->size() > 1;
            platform::sleep_ms(kPollMs);
        }
    }

    // Until no tag in the field shows the EPC the tag had or got; the next
    // tag may come in meanwhile.
    Wait wait_for_tag_to_leave(const std::vector<std::string>& shown_as) {
        bool told = false;
        for (;;) {
            // The tag is done: Ctrl+C may end the run here.
            if (g_interrupted) return Wait::Interrupted;
            const auto tags = field();
            if (!tags) return Wait::Lost;
            const bool there = std::any_of(tags->begin(), tags->end(), [&](const std::string& t) {
                return std::find(shown_as.begin(), shown_as.end(), t) != shown_as.end();
            });
            if (!there) return Wait::Ready;
            if (!told) c_.err << "Take the tag out of the field.\n";
            told = true;
            platform::sleep_ms(kPollMs);
        }
    }

    Step run_step(const s::Plan& plan) {
        const s::PlanResult r = s::run_plan(plan, host_);
        Step step;
        if (!r.shown) return step;
        step.replied = true;
        step.ok = r.shown->outcome == s::Outcome::Success;
        step.text = terminal_text(r.shown->interpretation.text);
        return step;
    }

    Step read(int bank, const char* address, const char* length) {
        Step step = run_step(s::plan_read(memory(bank, address, length)));
        if (step.ok && !step.text.empty() && step.text.front() == 'R') step.text.erase(0, 1);
        step.text = upper(step.text);
        return step;
    }

    // A write counts only when the reader says it wrote every word.
    Step write(int bank, const char* address, const char* length, const std::string& data) {
        const s::Plan plan = s::plan_write(memory(bank, address, length, data));
        const s::PlanResult r = s::run_plan(plan, host_);
        Step step;
        if (!r.shown) return step;
        step.replied = true;
        step.text = terminal_text(r.shown->interpretation.text);
        step.ok = terminal_text(r.last.reply) == std::string("Z") + length;
        return step;
    }

    // The whole TID with its serial number (6 words); a 4-word TID as it is.
    Step read_tid() {
        Step step = read(2, "0", "6");
        if (step.replied && !step.ok && step.text.starts_with("(3")) step = read(2, "0", "4");
        return step;
    }

    // Commissions the one tag in the field; false when the run ends here
    // (with its exit code in `code`).
    // `shown_as` gets what the tag shows in an inventory once written.
    bool commission_tag(const std::string& pc_and_epc, std::vector<std::string>& shown_as,
                        int& code) {
        const Step tid = read_tid();
        if (!tid.replied) {
            code = ended(Wait::Lost);
            return false;
        }
        if (!tid.ok) {
            // "No tag": it left before its TID was read. Else it cannot be told
            // from other tags, so it is left as it is.
            if (tid.text != "(None tag in RF field.)")
                c_.err << "A tag whose TID cannot be read: " << tid.text << "\n";
            return true;
        }
        if (auto known = log_.commissioned.find(tid.text); known != log_.commissioned.end()) {
            c_.err << "Tag " << tid.text << ": already commissioned as " << known->second << "\n";
            return true;
        }
        s::CommissionRow row;
        row.serial = serial_;
        row.tid = tid.text;
        row.old_epc = pc_and_epc.size() > 4 ? pc_and_epc.substr(4) : std::string();
        row.uri = s::serial_uri(o_.serial_template, serial_);
        const p::EpcEncoding e = p::uri_to_epc(row.uri);
        if (e.hex.empty()) {
            c_.err << row.uri << ": " << e.refusal << "\n";
            code = kExitRefused;
            return false;
        }
        row.new_epc = e.hex;
        // The serial is spent once a write went out, whatever came of it.
        ++serial_;
        bool lost = false;
        row.result = write_tag(pc_and_epc, row.new_epc, lost);
        shown_as.push_back(new_pc(pc_and_epc) + row.new_epc);
        row.time = now_text();
        if (row.result == s::kCommissionOk) {
            ++done_;
            log_.commissioned[row.tid] = row.uri;
            c_.out << "Serial " << row.serial << ": tag " << row.tid << " is " << row.uri << " ("
                   << row.new_epc << ")\n";
        } else {
            ++failed_;
            c_.err << "Serial " << row.serial << ": tag " << row.tid << ": " << row.result << "\n";
        }
        if (!c_.out.flush()) {
            note_output_error(errno);
            code = kExitNoReply;
            return false;
        }
        if (!append(row)) {
            code = kExitNoReply;
            return false;
        }
        if (lost) {
            code = ended(Wait::Lost);
            return false;
        }
        return true;
    }

    // The steps that change the tag; "ok" or what failed.
    std::string write_tag(const std::string& old_pc_and_epc, const std::string& epc, bool& lost) {
        const std::string words = new_pc(old_pc_and_epc) + epc;
        auto no_reply = [&](const char* during) {
            lost = true;
            return std::string("no reply from the reader during the ") + during;
        };
        const Step wrote = write(1, "1", "7", words);
        if (!wrote.replied) return no_reply("EPC write");
        if (!wrote.ok) return "write failed: " + wrote.text;
        const Step check = read(1, "1", "7");
        if (!check.replied) return no_reply("verify");
        if (!check.ok || check.text != words)
            return "verify failed: wrote " + words + ", read " +
                   (check.text.empty() ? std::string("nothing") : check.text);
        if (o_.access_password.empty()) return std::string(s::kCommissionOk);
        // The reply texts of these steps never hold the password; the
        // read-back is only compared.
        const HiddenPassword hidden(host_);
        const Step pw = write(0, "2", "2", o_.access_password);
        if (!pw.replied) return no_reply("access password write");
        if (!pw.ok) return "access password write failed: " + pw.text;
        const Step pw_back = read(0, "2", "2");
        if (!pw_back.replied) return no_reply("access password read-back");
        if (!pw_back.ok || pw_back.text != o_.access_password)
            return "access password read back other digits";
        if (!o_.lock) return std::string(s::kCommissionOk);
        s::ReaderFields f;
        f.access_password = o_.access_password;
        const Step given = run_step(s::plan_access_password(f));
        if (!given.replied) return no_reply("access password");
        const s::LockCommand lock = s::commission_lock(o_.permanent);
        f.lock_mask = lock.mask;
        f.lock_action = lock.action;
        const Step locked = run_step(s::plan_lock(f));
        if (!locked.replied) return no_reply("lock");
        if (!locked.ok) return "lock failed: " + locked.text;
        return std::string(s::kCommissionOk);
    }

    bool open_log() {
        if (!file_.open(o_.log_file)) {
            c_.err << "tagwright-cli: Cannot append to the log file " << o_.log_file << ": "
                   << file_.error_text() << ".\n";
            return false;
        }
        if (file_.was_empty() && !file_.append(std::string(s::kCommissionHeader) + "\n")) {
            c_.err << "tagwright-cli: Cannot write the log file " << o_.log_file << ": "
                   << file_.error_text() << ".\n";
            return false;
        }
        return true;
    }

    // The row reaches the file before the next tag; one that cannot is shown
    // whole, so it is not lost.
    bool append(const s::CommissionRow& row) {
        if (o_.log_file.empty()) return true;
        const std::string line = s::commission_csv_line(row);
        // A log whose last line was cut short gets its line end first, so
        // the row stays a row of its own.
        const std::string before = needs_line_end_ ? "\n" : "";
        if (file_.append(before + line + "\n")) {
            needs_line_end_ = false;
            return true;
        }
        c_.err << "Cannot append to the log file " << o_.log_file << ": " << file_.error_text()
               << "; its row was:\n"
               << line << "\n";
        return false;
    }

    CommandContext& c_;
    const CommissionOptions& o_;
    MaskingHost host_;
    s::CommissionLog log_;
    uint64_t serial_;
    int done_ = 0;
    int failed_ = 0;
    bool needs_line_end_;
    platform::AppendFile file_;
};

}  // namespace

int run_commission(CommandContext& c) {
    c.host.set_quiet(true);
    Commissioner commissioner(c);
    return commissioner.run();
}

}  // namespace tagwright::cli
