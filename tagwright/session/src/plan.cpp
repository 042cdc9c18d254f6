#include "tagwright/session/plan.h"

#include "tagwright/protocol/log_text.h"

namespace tagwright::session {

namespace p = tagwright::protocol;

namespace {

Send send(p::Command command, bool read_always = false) {
    Exchange e{std::move(command), {}, read_always, 0};
    e.log_text = p::tx_log_text(e.command.frame);
    return Send{std::move(e)};
}

std::optional<p::Bank> bank_of(int index) {
    if (index < 0 || index > 3) return std::nullopt;
    return p::Bank(index);
}

Refuse no_bank(p::Field field) {
    return Refuse{p::Refusal{"Please choose a memory bank.", field, false}};
}

// Appends the step of a checked command: the exchange, or its refusal.
void add_checked(Plan& plan, const p::Checked& checked, bool ends_command = true) {
    if (const auto* refusal = std::get_if<p::Refusal>(&checked)) {
        plan.push_back(Refuse{*refusal, ends_command});
    } else {
        plan.push_back(send(std::get<p::Command>(checked)));
    }
}

void set_if_changed(Plan& plan, p::Field field, const std::string& before,
                    const std::string& after) {
    if (before != after) plan.push_back(SetField{field, after});
}

void add_select(Plan& plan, const ReaderFields& f, bool ends_command) {
    const auto bank = bank_of(f.select_bank);
    if (!bank) {
        Refuse r = no_bank(p::Field::SelectMemBank);
        r.ends_command = ends_command;
        plan.push_back(std::move(r));
        return;
    }
    p::SelectFields s{*bank, f.bit_address, f.bit_length, f.bit_data};
    add_checked(plan, p::check_select(s), ends_command);
}

// The password exchange; false when the password was refused (which ends the
// command).
bool add_password(Plan& plan, const ReaderFields& f) {
    std::string password = f.access_password;
    const p::Checked checked = p::check_access_password(password);
    if (std::holds_alternative<p::Command>(checked))
        set_if_changed(plan, p::Field::AccessPassword, f.access_password, password);
    add_checked(plan, checked);
    return std::holds_alternative<p::Command>(checked);
}

// The pre-process of Read and Write; false when it ended the command. A
// refused Select ends it too: going on would read or write whichever tag
// answers first, not the one the Select names.
bool add_pre_process(Plan& plan, const ReaderFields& f) {
    if (f.password_pre_process) return add_password(plan, f);
    if (!f.select_pre_process) return true;
    const std::size_t before = plan.size();
    add_select(plan, f, true);
    for (std::size_t i = before; i < plan.size(); ++i)
        if (std::holds_alternative<Refuse>(plan[i])) return false;
    return true;
}

}  // namespace

Plan plan_epc() {
    return {send(p::epc_command())};
}
Plan plan_tid() {
    return {send(p::tid_command())};
}
Plan plan_multi() {
    return {send(p::multi_command())};
}
Plan plan_version() {
    return {send(p::version_command(), true)};
}
Plan plan_reader_id() {
    return {send(p::reader_id_command(), true)};
}

Plan plan_read(const ReaderFields& f) {
    Plan plan;
    if (!add_pre_process(plan, f)) return plan;
    const auto bank = bank_of(f.bank);
    if (!bank) {
        plan.push_back(no_bank(p::Field::MemBank));
        return plan;
    }
    p::ReadFields r{*bank, f.address, f.length};
    add_checked(plan, p::check_read(r));
    return plan;
}

Plan plan_write(const ReaderFields& f) {
    Plan plan;
    const auto bank = bank_of(f.bank);
    if (!bank) {
        plan.push_back(no_bank(p::Field::MemBank));
        return plan;
    }
    // The write's own checks come before the pre-process; the padded data
    // shows once the pre-process has not refused.
    p::WriteFields w{*bank, f.address, f.length, f.write_data};
    const p::Checked checked = p::check_write(w);
    if (std::holds_alternative<p::Refusal>(checked)) {
        add_checked(plan, checked);
        return plan;
    }
    if (!add_pre_process(plan, f)) return plan;
    set_if_changed(plan, p::Field::WriteData, f.write_data, w.data);
    add_checked(plan, checked);
    return plan;
}

Plan plan_select(const ReaderFields& f) {
    Plan plan;
    add_select(plan, f, true);
    return plan;
}

Plan plan_lock(const ReaderFields& f) {
    Plan plan;
    p::LockFields l{f.lock_mask, f.lock_action};
    const p::Checked checked = p::check_lock(l);
    // The mask is padded even when the action is refused.
    if (!l.mask.empty()) set_if_changed(plan, p::Field::LockMask, f.lock_mask, l.mask);
    if (std::holds_alternative<p::Command>(checked))
        set_if_changed(plan, p::Field::LockAction, f.lock_action, l.action);
    add_checked(plan, checked);
    return plan;
}

Plan plan_kill(const ReaderFields& f) {
    Plan plan;
    p::KillFields k{f.kill_password, f.recommission_bits};
    const p::Checked checked = p::check_kill(k);
    if (!k.password.empty())
        set_if_changed(plan, p::Field::KillPassword, f.kill_password, k.password);
    add_checked(plan, checked);
    return plan;
}

Plan plan_access_password(const ReaderFields& f) {
    Plan plan;
    add_password(plan, f);
    return plan;
}

Plan plan_rmc_key(const p::RmcKey& key, bool& power_on) {
    std::string line(key.line);
    if (!key.alternate.empty()) {
        line = power_on ? std::string(key.alternate) : std::string(key.line);
        power_on = !power_on;
    }
    Exchange e{p::rmc_command(line), p::rmc_log_text(line), false, rmc_read_delay_ms(key)};
    return {Send{std::move(e)}};
}

unsigned rmc_read_delay_ms(const p::RmcKey& key) {
    return key.long_press ? 55 * 90 + 90 : 182;
}

std::vector<p::Refusal> refusals(const Plan& plan) {
    std::vector<p::Refusal> out;
    for (const Step& step : plan) {
        if (const auto* r = std::get_if<Refuse>(&step)) out.push_back(r->refusal);
    }
    return out;
}

std::size_t exchange_count(const Plan& plan) {
    std::size_t n = 0;
    for (const Step& step : plan) n += std::holds_alternative<Send>(step) ? 1 : 0;
    return n;
}

}  // namespace tagwright::session
