#include "tagwright/protocol/command.h"

namespace tagwright::protocol {

namespace {

// Reply types select the link's reply slot; the time-outs are those the reader
// needs for each operation (tag writes and selects take longer).
Command make(CommandKind kind, std::string body, int write_type, int read_type, unsigned write_ms,
             unsigned read_ms) {
    std::string frame;
    frame.reserve(body.size() + 2);
    frame += '\n';
    frame += body;
    frame += '\r';
    return Command{kind, std::move(frame), write_type, read_type, write_ms, read_ms};
}

std::string join(char letter, std::initializer_list<std::string_view> args) {
    std::string body(1, letter);
    bool first = true;
    for (std::string_view arg : args) {
        if (!first) body += ',';
        body += arg;
        first = false;
    }
    return body;
}

std::string bank_digit(Bank bank) {
    return std::string(1, static_cast<char>('0' + int(bank)));
}

}  // namespace

Command version_command() {
    return make(CommandKind::Version, "V", 1, 1, 120, 160);
}
Command reader_check_command() {
    return make(CommandKind::Version, "V", 1, 1, 120, 640);
}
Command reader_id_command() {
    return make(CommandKind::ReaderId, "S", 2, 2, 120, 160);
}
Command epc_command() {
    return make(CommandKind::Epc, "Q", 3, 3, 120, 160);
}
Command tid_command() {
    return make(CommandKind::Tid, "R2,0,4", 4, 4, 120, 160);
}
Command multi_command() {
    return make(CommandKind::Multi, "U", 9, 9, 120, 160);
}

Command access_password_command(std::string_view password) {
    return make(CommandKind::AccessPassword, join('P', {password}), 8, 8, 120, 160);
}

Command read_command(Bank bank, std::string_view address, std::string_view length) {
    const std::string digit = bank_digit(bank);
    return make(CommandKind::Read, join('R', {digit, address, length}), 4, 4, 120, 160);
}

Command write_command(Bank bank, std::string_view address, std::string_view length,
                      std::string_view data) {
    const std::string digit = bank_digit(bank);
    return make(CommandKind::Write, join('W', {digit, address, length, data}), 5, 5, 240, 640);
}

Command select_command(Bank bank, std::string_view bit_address, std::string_view bit_length,
                       std::string_view bit_data) {
    const std::string digit = bank_digit(bank);
    return make(CommandKind::Select, join('T', {digit, bit_address, bit_length, bit_data}), 10, 10,
                240, 640);
}

Command lock_command(std::string_view mask, std::string_view action) {
    return make(CommandKind::Lock, join('L', {mask, action}), 7, 7, 120, 160);
}

// Kill is written under type 6 but read under type 10, as the reader page does.
Command kill_command(std::string_view password, std::string_view recommission_bits) {
    return make(CommandKind::Kill, join('K', {password, recommission_bits}), 6, 10, 240, 640);
}

Command rmc_command(std::string_view line) {
    return make(CommandKind::Rmc, std::string(line), 16, 16, 120, 160);
}

std::string_view command_name(CommandKind kind) {
    switch (kind) {
        case CommandKind::Version:
            return "version";
        case CommandKind::ReaderId:
            return "reader-id";
        case CommandKind::Epc:
            return "epc";
        case CommandKind::Tid:
            return "tid";
        case CommandKind::Multi:
            return "multi";
        case CommandKind::AccessPassword:
            return "password";
        case CommandKind::Read:
            return "read";
        case CommandKind::Write:
            return "write";
        case CommandKind::Select:
            return "select";
        case CommandKind::Lock:
            return "lock";
        case CommandKind::Kill:
            return "kill";
        case CommandKind::Rmc:
            return "rmc";
    }
    return "unknown";
}

}  // namespace tagwright::protocol
